#pragma once

#include "spectrum/Interval.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

namespace halvane {

/// What one step of the view history restores: the x zoom (Å, absent: full range), the explicit
/// y range (absent: computed from the data) and, in a velocity plot, the velocity domain shown.
struct PlotView {
    OptionalInterval zoomDomain;
    OptionalInterval yZoomDomain;
    OptionalInterval velocityDomainKmS = std::nullopt; ///< km/s; absent in a wavelength plot
    bool operator==(const PlotView&) const = default;
};

/// How a view change enters the history.
enum class ViewChangeKind {
    step,       ///< a deliberate change (a key, a menu item): always its own entry
    continuous, ///< a wheel step, a drag or a slider move: coalesces with the one just before
};

/// A window's back/forward list of views, as browsers keep it. The current view is not stored
/// here: the caller hands it in when it leaves it. A value type; time is passed in, so coalescing
/// is a pure rule.
class ViewHistory {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    /// Continuous changes closer together than this make one entry.
    static constexpr std::chrono::milliseconds coalescingInterval{500};
    /// The oldest entries are forgotten beyond this many.
    static constexpr std::size_t maximumEntries = 200;

    /// The view is about to change away from `leaving`, at `now`. `leaving` becomes the entry that
    /// Back returns to, unless this is a continuous change less than coalescingInterval after the
    /// previous continuous one (then the earlier entry stands for both). Either way the forward
    /// part is dropped.
    void recordChange(const PlotView& leaving, ViewChangeKind kind, TimePoint now);

    /// The view Back shows, given the current one, which becomes the first forward entry; absent
    /// (and nothing changes) when there is nothing to go back to.
    std::optional<PlotView> goBack(const PlotView& current);

    /// The view Forward shows, given the current one, which becomes the last back entry; absent
    /// (and nothing changes) when there is nothing ahead.
    std::optional<PlotView> goForward(const PlotView& current);

    bool canGoBack() const { return !m_back.empty(); }
    bool canGoForward() const { return !m_forward.empty(); }

    /// The views Back walks through, oldest first.
    const std::vector<PlotView>& backEntries() const { return m_back; }
    /// The views Forward walks through, the next one last.
    const std::vector<PlotView>& forwardEntries() const { return m_forward; }

    bool operator==(const ViewHistory&) const = default;

private:
    std::vector<PlotView> m_back;
    std::vector<PlotView> m_forward;
    std::optional<TimePoint> m_lastContinuousChange;
};

} // namespace halvane
