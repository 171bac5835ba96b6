#pragma once

#include "ChartStyle.h"
#include "plot/MeasurementOverlay.h"
#include "spectrum/Interval.h"

#include <QColor>
#include <QRectF>

#include <optional>

class QPainter;

namespace halvane {

/// The translucent tint of a continuum window's band, and of the Shift+drag that marks one: a light
/// grey-blue that reads on the light and on the dark background and stays apart from the red
/// selection band.
QColor sidebandBandColor(bool isDarkAppearance);

/// The wavelengths (Å) the continuum is drawn across: from the lowest to the highest end of the line
/// range and the sideband windows together. Absent without a continuum, or when neither a line
/// range nor a window is present.
std::optional<Interval> continuumDrawnSpan(const MeasurementOverlay& overlay);

/// Shades each sideband window of `overlay` over the full height of `plotArea`, x mapped from
/// `xDomain` (Å at the area's left and right edges). Meant to go under the spectra. Nothing is drawn
/// outside `plotArea`, nothing at all for a domain without positive finite width.
void paintMeasurementBands(QPainter& painter, const QRectF& plotArea, const Interval& xDomain,
                           const MeasurementOverlay& overlay, const ChartStyle& style);

/// Draws the continuum as a dashed straight line across continuumDrawnSpan, and the Gaussian
/// C(x) + A·exp(−(x − μ)²/2s²) as a line of a shorter dash over the line range, both in the
/// series' colour; the Gaussian is sampled once per device pixel column of the visible part of the
/// range. `yRange` holds the intensities at the area's bottom and top. Nothing is drawn outside
/// `plotArea`, nothing at all for a domain or range without positive finite width.
void paintMeasurementCurves(QPainter& painter, const QRectF& plotArea, const Interval& xDomain,
                            const Interval& yRange, const MeasurementOverlay& overlay,
                            const ChartStyle& style);

} // namespace halvane
