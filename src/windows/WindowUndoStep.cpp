#include "WindowUndoStep.h"

#include "PlotWindowState.h"

#include <utility>

namespace halvane {

WindowUndoStep::WindowUndoStep(PlotWindowState& state, const QString& text, WindowEditState before,
                               WindowEditState after)
    : QUndoCommand(text)
    , m_state(state)
    , m_before(std::move(before))
    , m_after(std::move(after)) {}

void WindowUndoStep::undo() {
    m_state.applyEditState(m_before, !(m_before.view == m_after.view));
    m_isDone = false;
}

void WindowUndoStep::redo() {
    if (m_isDone) {
        return;
    }
    m_state.applyEditState(m_after, !(m_before.view == m_after.view));
    m_isDone = true;
}

} // namespace halvane
