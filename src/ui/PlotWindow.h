#pragma once

#include "windows/PlotWindowSeed.h"
#include "windows/PlotWindowSeeding.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace halvane {

class ContentView;
class OpenFileCoordinator;
class PlotWindowSnapshotStore;
class PlotWindowState;

/// The root of one plot window (one tab of a frame): it owns the window's state and its content,
/// and takes the snapshot left under its seed exactly once, before the content first shows it.
class PlotWindow : public QWidget {
    Q_OBJECT
public:
    /// A window for `seed` (absent: an empty window) whose state keeps its shared annotations in
    /// `annotationStorageDirectory`. `coordinator` and `snapshotStore` must outlive the window.
    PlotWindow(std::optional<PlotWindowSeed> seed, const QString& annotationStorageDirectory,
               OpenFileCoordinator& coordinator, PlotWindowSnapshotStore& snapshotStore,
               QWidget* parent = nullptr);
    ~PlotWindow() override;

    /// The window's state; lives as long as the window.
    PlotWindowState& state() const { return *m_state; }
    /// The window's content.
    ContentView& content() const { return *m_content; }
    /// The seed and whether its snapshot was applied.
    const PlotWindowSeeding& seeding() const { return m_seeding; }

    /// Whether the frame has called the content's contentAppeared() (once, after placing the tab).
    bool hasAppeared() const { return m_hasAppeared; }
    /// Tells the content that it has been placed; only the first call does anything.
    void appear();

Q_SIGNALS:
    /// The content asks for a new tab presenting `seed` beside this window (Duplicate, Open
    /// Selection, velocity Create).
    void openSeedRequested(const halvane::PlotWindowSeed& seed);

private:
    std::unique_ptr<PlotWindowState> m_state;
    PlotWindowSeeding m_seeding;
    ContentView* m_content = nullptr;
    bool m_hasAppeared = false;
};

} // namespace halvane
