/*
 * Builds the History tool window: a plain-text heading above a QUndoView bound to the shared undo
 * group, which shows whichever stack the group has active. follow() tracks which PlotWindow the
 * heading names and reconnects to its windowTitleChanged signal, so renames update the heading.
 * refreshHeading is the one place the heading text is set.
 */
#include "HistoryWindow.h"

#include "PlotWindow.h"

#include <QLabel>
#include <QUndoGroup>
#include <QUndoView>
#include <QVBoxLayout>

namespace halvane {

namespace {

const QString noWindowText = QStringLiteral("No plot window in front");

} // namespace

HistoryWindow::HistoryWindow(QUndoGroup& group, QWidget* parent)
    : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("history"));
    setWindowTitle(QStringLiteral("History"));
    setAccessibleName(QStringLiteral("History"));

    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("historyHeading"));
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setWordWrap(true);
    // A label reads out its text, the window's title; the description says what it names.
    m_heading->setAccessibleDescription(QStringLiteral("The plot window whose steps are listed"));

    m_stepList = new QUndoView(&group, this);
    m_stepList->setObjectName(QStringLiteral("historySteps"));
    m_stepList->setAccessibleName(QStringLiteral("History Steps"));
    // The empty label becomes the view's first row, the state before any step.
    m_stepList->setEmptyLabel(openedRowText());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_stepList, 1);
    resize(280, 360);
    refreshHeading();
}

HistoryWindow::~HistoryWindow() = default;

void HistoryWindow::follow(PlotWindow* window) {
    // The same window again needs nothing, and returning avoids a second title connection.
    if (window == m_window.data()) {
        return;
    }
    // Without this, a former window's renames would overwrite the heading.
    disconnect(m_titleConnection);
    m_window = window;
    if (window != nullptr) {
        m_titleConnection =
            connect(window, &QWidget::windowTitleChanged, this, &HistoryWindow::refreshHeading);
    }
    refreshHeading();
}

void HistoryWindow::refreshHeading() {
    // m_window is a QPointer, so it reads null once the window is destroyed and the heading falls
    // back to noWindowText.
    m_heading->setText(m_window ? m_window->windowTitle() : noWindowText);
}

} // namespace halvane
