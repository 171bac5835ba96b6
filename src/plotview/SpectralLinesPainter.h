#pragma once

#include "ChartStyle.h"
#include "annotations/SpectralLineRecords.h"
#include "spectrum/Interval.h"

#include <QRectF>

#include <optional>
#include <span>
#include <vector>

class QPainter;
class QPaintDevice;

namespace halvane {

/// Marks the enabled spectral lines on the plot area: for every rest wavelength inside `xDomain`
/// (ends included) a label box, rotated to read bottom to top, hanging in the first of four rows
/// (the top one 10 points below the top edge) where it overlaps no label of a shorter wavelength
/// and none of `obstacles` (logical rectangles, such as the legend), and, when the area is tall
/// enough, a rule from 2 points under the box to the bottom edge. A label with no free row is left
/// out and its rule runs the full height. Rules are drawn under every label; nothing is drawn
/// outside `plotArea`, nothing at all when the domain is empty or not finite.
void paintSpectralLines(QPainter& painter, const QRectF& plotArea, const Interval& xDomain,
                        const std::vector<SpectralLineEntry>& spectralLines, const ChartStyle& style,
                        std::span<const QRectF> obstacles = {});

/// One marker as paintSpectralLines places it, in the plot area's own coordinates (origin at its top
/// left): the line's x, its label text and the label box, absent when the label is left out.
struct PlacedLineMarker {
    double x = 0.0;
    double wavelength = 0.0;
    QString text;
    std::optional<QRectF> labelBox;
};

/// The markers paintSpectralLines draws for these arguments, in wavelength order; text is measured
/// for `device` (the target of the paint) or, when null, the screen. `obstacles` are logical
/// rectangles, as for paintSpectralLines.
std::vector<PlacedLineMarker> placeSpectralLineMarkers(const QRectF& plotArea, const Interval& xDomain,
                                                       const std::vector<SpectralLineEntry>& spectralLines,
                                                       const ChartStyle& style,
                                                       std::span<const QRectF> obstacles,
                                                       const QPaintDevice* device);

} // namespace halvane
