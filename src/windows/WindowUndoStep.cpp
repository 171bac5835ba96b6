#include "WindowUndoStep.h"

#include "PlotWindowState.h"

#include <utility>

namespace halvane {

namespace {

// QUndoStack merges only commands of one id; the key decides the rest.
constexpr int continuousEditId = 0x48564e;

} // namespace

WindowUndoStep::WindowUndoStep(PlotWindowState& state, const QString& text, WindowEditState before,
                               WindowEditState after, QString continuousEditKey)
    : QUndoCommand(text)
    , m_state(state)
    , m_before(std::move(before))
    , m_after(std::move(after))
    , m_continuousEditKey(std::move(continuousEditKey))
    , m_changesView(!(m_before.view == m_after.view)) {}

void WindowUndoStep::undo() {
    m_state.applyEditState(m_before, m_changesView);
    m_isDone = false;
    m_isOpen = false;
}

void WindowUndoStep::redo() {
    if (m_isDone) {
        return;
    }
    m_state.applyEditState(m_after, m_changesView);
    m_isDone = true;
    m_isOpen = false;
}

int WindowUndoStep::id() const {
    return m_continuousEditKey.isEmpty() ? -1 : continuousEditId;
}

bool WindowUndoStep::mergeWith(const QUndoCommand* other) {
    const auto* next = dynamic_cast<const WindowUndoStep*>(other);
    if (next == nullptr || !m_isOpen || !m_isDone || &next->m_state != &m_state ||
        next->m_continuousEditKey != m_continuousEditKey) {
        return false;
    }
    // A zoom made between the two edits was the user's navigation and stays out of the step.
    const PlotView view = next->m_changesView ? next->m_after.view : m_after.view;
    m_after = next->m_after;
    m_after.view = view;
    m_changesView = m_changesView || next->m_changesView;
    setText(next->text());
    setObsolete(!differInEdits(m_before, m_after));
    return true;
}

} // namespace halvane
