#pragma once

#include "windows/PlotWindowSeed.h"

#include <QMainWindow>

#include <functional>
#include <optional>

class QAction;
class QTabWidget;

namespace halvane {

class HalvaneCommands;
class PlotWindow;

/// Makes a new plot window for a seed (absent: an empty window).
using PlotWindowFactory = std::function<PlotWindow*(const std::optional<PlotWindowSeed>& seed)>;

/// A top-level window of the viewer holding plot windows as tabs. The tab bar always shows; tabs
/// close and move; the frame's title is the current tab's window title; the toolbar's button shows
/// or hides the chart settings of the current tab; files dropped on the frame go to the current tab.
///
/// The current tab of the active frame is the focused plot window: the frame tells it when it
/// becomes so (windowBecameActive), and tells every tab before it closes (windowAboutToClose).
class PlotFrame : public QMainWindow {
    Q_OBJECT
public:
    /// A frame without tabs whose menu bar is made of `commands`' shared actions; `makeWindow`
    /// makes the windows of new tabs. `commands` must outlive the frame.
    PlotFrame(PlotWindowFactory makeWindow, HalvaneCommands& commands, QWidget* parent = nullptr);
    ~PlotFrame() override;

    /// The default size in points, clamped to the screen.
    static constexpr QSize defaultSizePoints{1600, 1000};

    /// Opens a new plot window for `seed` as the selected tab.
    PlotWindow* openTab(const std::optional<PlotWindowSeed>& seed = std::nullopt);
    /// Adds an existing window as the selected tab (a tab moved from another frame).
    void adoptTab(PlotWindow* window);
    /// Removes `window`'s tab without closing the window; the caller becomes its owner. A frame left
    /// without tabs closes.
    void releaseTab(PlotWindow* window);
    /// Closes `window`'s tab (the window is told first); a frame left without tabs closes.
    void closeTab(PlotWindow* window);

    /// The selected tab's window; null without tabs.
    PlotWindow* currentPlotWindow() const;
    int tabCount() const;
    PlotWindow* plotWindowAt(int index) const;
    QTabWidget* tabWidget() const { return m_tabs; }
    /// The toolbar's "Hide Chart Settings"/"Show Chart Settings" action.
    QAction* inspectorAction() const { return m_inspectorAction; }
    /// The toolbar button of inspectorAction(); its accessible name is the action's title.
    QWidget* inspectorButton() const { return m_inspectorButton; }

    /// The frame showing `window` as a tab; null for none.
    static PlotFrame* frameOf(const PlotWindow* window);

Q_SIGNALS:
    /// The selected tab, the tabs, or whether this frame is active changed.
    void focusStateChanged();
    /// A window's content appeared for the first time in this frame.
    void plotWindowAppeared(halvane::PlotWindow* window);
    /// An empty window handed its file elsewhere and asks to become a tab of another frame.
    void attachAsTabRequested(halvane::PlotWindow* window);
    /// The frame is closing (after its tabs were told).
    void closing(halvane::PlotFrame* frame);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void insertWindow(PlotWindow* window);
    void handleCurrentChanged();
    void refreshTitles();
    void refreshInspectorAction();
    void tellCurrentItBecameActive();

    PlotWindowFactory m_makeWindow;
    QTabWidget* m_tabs = nullptr;
    QAction* m_inspectorAction = nullptr;
    QWidget* m_inspectorButton = nullptr;
    QMetaObject::Connection m_inspectorConnection;
    bool m_isClosing = false;
};

} // namespace halvane
