#pragma once

#include "data/SeriesEntry.h"
#include "spectrum/Interval.h"

#include <QPointF>
#include <QRectF>

#include <optional>
#include <span>

namespace halvane {

/// The zoom factor of one wheel notch: rolling up zooms in by it, rolling down zooms out by it.
inline constexpr double wheelZoomFactorPerNotch = 1.25;
/// The zoom factor of one "+" or "-" key press.
inline constexpr double keyZoomFactor = 1.5;
/// The share of the visible width one wheel notch or one Left/Right key pans by.
inline constexpr double panStepFraction = 0.1;
/// The share of the visible width Shift+Left/Right pans by.
inline constexpr double largePanStepFraction = 0.5;

/// The notches of a wheel angle delta (in eighths of a degree, 120 per notch of a common mouse).
/// Touchpads and high-resolution wheels send fractions of a notch; they count as such.
double wheelNotches(int angleDeltaEighthsOfDegree);

/// The zoom factor for a number of notches, 1.25 per notch (greater than 1 zooms in, so rolling up
/// zooms in); fractional notches scale smoothly, and opposite notches cancel exactly.
double wheelZoomFactor(double notches);

/// `view` narrowed by `factor` (greater than 1 zooms in, less than 1 out) about `anchor`, which keeps
/// its place: its fraction of the width is the same before and after.
Interval scaledAbout(const Interval& view, double anchor, double factor);

/// The narrowest x zoom width (Å): the span of 3 adjacent samples of the densest visible series, so
/// at the deepest zoom at least three samples of that series are still visible. A series' spacing is
/// its mean sample spacing (range width over samples - 1). 0 when no visible series has two samples.
double minimumZoomWidth(std::span<const SeriesEntry> visibleSeries);

/// The window's x zoom (Å, absent: the full view `sourceXDomain`) after zooming by `factor` about
/// `anchor` (the centre of the current view when absent; clamped into it). Zooming in stops at
/// `minimumWidth`; a zoom that reaches or passes the full width is the full view (absent). The result
/// lies inside the source domain. Unchanged when the source domain has no finite positive width.
OptionalInterval zoomedXDomain(const OptionalInterval& zoomDomain, const Interval& sourceXDomain,
                               std::optional<double> anchor, double factor, double minimumWidth);

/// The window's x zoom after panning by `fractionOfWidth` of its width (positive: towards longer
/// wavelengths), kept inside the source domain with its width unchanged. The full view (absent)
/// cannot pan and stays absent.
OptionalInterval pannedXDomain(const OptionalInterval& zoomDomain, const Interval& sourceXDomain,
                               double fractionOfWidth);

/// The shown y range after zooming by `factor` about the value `anchor` (the centre when absent).
/// Unchanged when the result would have no finite positive height.
Interval zoomedYDomain(const Interval& shownYDomain, std::optional<double> anchor, double factor);

/// The shown y range moved by `fractionOfHeight` of its height (positive: towards higher values).
/// Unchanged when the result would not be finite.
Interval pannedYDomain(const Interval& shownYDomain, double fractionOfHeight);

/// `position` moved onto the nearest point of `plotFrame` (edges included): where a drag that left
/// the plot ends.
QPointF clampedIntoPlot(QPointF position, const QRectF& plotFrame);

/// The plotted value at the height `y` (points, in the plot frame's coordinate space): the top edge
/// shows `yDomain`.hi and the bottom edge `yDomain`.lo. Absent for a frame without height or outside
/// the frame's vertical extent.
std::optional<double> valueAtHeight(double y, const QRectF& plotFrame, const Interval& yDomain);

} // namespace halvane
