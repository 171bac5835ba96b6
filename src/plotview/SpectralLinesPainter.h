#pragma once

#include "ChartStyle.h"
#include "annotations/SpectralLineRecords.h"
#include "spectrum/Interval.h"

#include <QRectF>

#include <vector>

class QPainter;

namespace halvane {

/// Marks the enabled spectral lines on the plot area: for every rest wavelength inside `xDomain`
/// (ends included) a label box hanging 10 points below the top edge, rotated to read bottom to top,
/// and, when the area is tall enough, a rule from 2 points under the box to the bottom edge. Markers
/// are drawn in list order, later ones on top; nothing is drawn outside `plotArea`, nothing at all
/// when the domain is empty or not finite.
void paintSpectralLines(QPainter& painter, const QRectF& plotArea, const Interval& xDomain,
                        const std::vector<SpectralLineEntry>& spectralLines, const ChartStyle& style);

} // namespace halvane
