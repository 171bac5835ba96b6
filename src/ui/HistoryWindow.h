#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QUndoGroup;
class QUndoView;

namespace halvane {

class PlotWindow;

/// The application's single History window: the steps of the focused plot window's undo history,
/// oldest first under a first row "Opened" (the window as it was before any step). Clicking a row
/// takes the window back or forward to it. It follows the undo group's active history, and its
/// heading names the window it shows (plain text); with no window focused it lists nothing.
class HistoryWindow : public QWidget {
    Q_OBJECT
public:
    /// A window showing `group`'s active history; `group` must outlive it.
    explicit HistoryWindow(QUndoGroup& group, QWidget* parent = nullptr);
    ~HistoryWindow() override;

    /// The text of the row before the first step.
    static QString openedRowText() { return QStringLiteral("Opened"); }

    /// Names `window` (null: none focused) in the heading and keeps the name current while it
    /// shows. The steps follow the group by themselves.
    void follow(PlotWindow* window);

    /// The list of steps.
    QUndoView* stepList() const { return m_stepList; }
    /// The heading naming the window whose steps are listed.
    QLabel* heading() const { return m_heading; }

private:
    void refreshHeading();

    QLabel* m_heading = nullptr;
    QUndoView* m_stepList = nullptr;
    QPointer<PlotWindow> m_window;
    QMetaObject::Connection m_titleConnection;
};

} // namespace halvane
