#pragma once

#include <QPointer>
#include <QString>

#include <functional>

namespace halvane {

class PlotWindowState;

/// Hands a user's change, made in a widget that sees only one of the window's stores, to the
/// window's undo history. A default recorder belongs to no window and runs each change as it is.
class UndoStepRecorder {
public:
    UndoStepRecorder() = default;
    /// Records into `state`'s history; once the state is gone, changes are dropped with it.
    explicit UndoStepRecorder(PlotWindowState& state);

    /// Runs `change` as one undo step named `text` (see PlotWindowState::recordUndoStep).
    void record(const QString& text, const std::function<void()>& change) const;
    /// Runs `change` as part of the continuous edit of the field named `fieldKey`.
    void recordContinuous(const QString& text, const QString& fieldKey,
                          const std::function<void()>& change) const;
    /// The user left the field: its next change starts a new step.
    void endContinuousEdit() const;

private:
    bool m_hasWindow = false;
    QPointer<PlotWindowState> m_state;
};

} // namespace halvane
