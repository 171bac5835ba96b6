/*
 * Back and forward stacks of plot views with time-based coalescing of continuous changes. goBack
 * and goForward move the current view from one stack to the other.
 */
#include "ViewHistory.h"

namespace halvane {

void ViewHistory::recordChange(const PlotView& leaving, ViewChangeKind kind, TimePoint now) {
    // The time compared is that of the previous continuous change, not the first of the run. So a
    // steady wheel roll with gaps under 500 ms stays one entry however long it lasts.
    const bool continuesPrevious = kind == ViewChangeKind::continuous && m_lastContinuousChange &&
                                   now - *m_lastContinuousChange < coalescingInterval;
    if (!continuesPrevious) {
        m_back.push_back(leaving);
        // Past 200 entries, the oldest is removed from the front.
        if (m_back.size() > maximumEntries) {
            m_back.erase(m_back.begin());
        }
    }
    // Every recorded change, coalesced or not, discards the forward entries.
    m_forward.clear();
    if (kind == ViewChangeKind::continuous) {
        m_lastContinuousChange = now;
    } else {
        m_lastContinuousChange.reset();
    }
}

std::optional<PlotView> ViewHistory::goBack(const PlotView& current) {
    if (m_back.empty()) {
        return std::nullopt;
    }
    const PlotView previous = m_back.back();
    m_back.pop_back();
    m_forward.push_back(current);
    // A wheel step right after Back starts an entry of its own.
    m_lastContinuousChange.reset();
    return previous;
}

std::optional<PlotView> ViewHistory::goForward(const PlotView& current) {
    if (m_forward.empty()) {
        return std::nullopt;
    }
    const PlotView next = m_forward.back();
    m_forward.pop_back();
    m_back.push_back(current);
    // As after Back, the next continuous change starts a fresh entry.
    m_lastContinuousChange.reset();
    return next;
}

} // namespace halvane
