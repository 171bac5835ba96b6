#pragma once

#include "WindowEditState.h"

#include <QUndoCommand>

namespace halvane {

class PlotWindowState;

/// One step of a plot window's history: the edit state before and after a user's change. The change
/// has already happened when the step is pushed, so the first redo does nothing. The view goes back
/// and forth only with a step that changed it (Clear All, a velocity plot), so undoing a colour
/// change never undoes the zoom made since.
///
/// A step recorded with a continuous-edit key (one field being typed into or stepped) takes in the
/// next step of the same key, until it is undone, redone or closed; a merged step that ends where it
/// began is dropped.
class WindowUndoStep : public QUndoCommand {
public:
    WindowUndoStep(PlotWindowState& state, const QString& text, WindowEditState before, WindowEditState after,
                   QString continuousEditKey = QString());

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

    /// The field this step is a continuous edit of; empty for a step of its own.
    const QString& continuousEditKey() const { return m_continuousEditKey; }
    /// Ends the continuous edit: no later step merges into this one.
    void close() { m_isOpen = false; }

private:
    PlotWindowState& m_state;
    WindowEditState m_before;
    WindowEditState m_after;
    QString m_continuousEditKey;
    bool m_changesView;
    bool m_isDone = true;
    bool m_isOpen = true;
};

} // namespace halvane
