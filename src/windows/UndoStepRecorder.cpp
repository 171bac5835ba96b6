/*
 * Routes a change either straight to the change function or into a PlotWindowState's undo history,
 * depending on how the recorder was built.
 */
#include "UndoStepRecorder.h"

#include "PlotWindowState.h"

namespace halvane {

UndoStepRecorder::UndoStepRecorder(PlotWindowState& state)
    : m_hasWindow(true)
    , m_state(&state) {}

void UndoStepRecorder::record(const QString& text, const std::function<void()>& change) const {
    recordContinuous(text, QString(), change);
}

void UndoStepRecorder::recordContinuous(const QString& text, const QString& fieldKey,
                                        const std::function<void()>& change) const {
    // A default-built recorder runs the change directly. One built for a window whose state has
    // since been destroyed, leaving the QPointer null, neither runs nor records it.
    if (!m_hasWindow) {
        change();
    } else if (m_state) {
        m_state->recordUndoStep(text, fieldKey, change);
    }
}

void UndoStepRecorder::endContinuousEdit() const {
    if (m_state) {
        m_state->endContinuousEdit();
    }
}

} // namespace halvane
