#pragma once

#include "WindowEditState.h"

#include <QUndoCommand>

namespace halvane {

class PlotWindowState;

/// One step of a plot window's history: the edit state before and after a user's change. The change
/// has already happened when the step is pushed, so the first redo does nothing. The view goes back
/// and forth only with a step that changed it (Clear All, a velocity plot), so undoing a colour
/// change never undoes the zoom made since.
class WindowUndoStep : public QUndoCommand {
public:
    WindowUndoStep(PlotWindowState& state, const QString& text, WindowEditState before,
                   WindowEditState after);

    void undo() override;
    void redo() override;

private:
    PlotWindowState& m_state;
    WindowEditState m_before;
    WindowEditState m_after;
    bool m_isDone = true;
};

} // namespace halvane
