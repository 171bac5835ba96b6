#include "LoadProgressView.h"

#include "windows/FileReadQueue.h"
#include "windows/LoadReport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>

namespace halvane {

LoadProgressView::LoadProgressView(FileReadQueue& reads, std::function<bool()> isShownHere, QWidget* parent)
    : QWidget(parent)
    , m_reads(reads)
    , m_isShownHere(std::move(isShownHere)) {
    setAccessibleName(QStringLiteral("Loading"));
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText); // file names are shown as they are
    m_label->setAccessibleName(QStringLiteral("Loading Files"));
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 0); // readers cannot say how far they are: a busy indicator
    m_bar->setTextVisible(false);
    m_bar->setAccessibleName(QStringLiteral("Loading Progress"));
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { m_reads.cancelAll(); });
    // The window's Escape while the row is shown; a hidden row's shortcut never competes with it.
    m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WindowShortcut);
    connect(m_escape, &QShortcut::activated, this, [this] { m_reads.cancelAll(); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_bar, 1);
    layout->addWidget(m_cancelButton);

    connect(&m_reads, &FileReadQueue::progressChanged, this, &LoadProgressView::refresh);
    refresh();
}

void LoadProgressView::refresh() {
    const bool isShown = m_reads.isShowingProgress() && m_isShownHere && m_isShownHere();
    m_label->setText(isShown ? loadProgressText(m_reads.pendingFileNames()) : QString());
    setVisible(isShown);
    m_escape->setEnabled(isShown);
}

} // namespace halvane
