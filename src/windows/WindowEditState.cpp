/*
 * Equality rules that decide whether a change touched anything an undo step restores. They compare
 * the edited fields of two WindowEditState values and leave the view out.
 */
#include "WindowEditState.h"

#include <algorithm>

namespace halvane {

namespace {

bool sameEditedSeries(const SeriesEntry& a, const SeriesEntry& b) {
    // Series fields not listed here, such as the name or the header text, do not count as edits.
    return a.id == b.id && a.points == b.points && a.isVisible == b.isVisible && a.color == b.color &&
           a.normalizationScale == b.normalizationScale && a.xShift == b.xShift && a.yShift == b.yShift;
}

} // namespace

bool sameSeriesEdits(const std::vector<SeriesEntry>& a, const std::vector<SeriesEntry>& b) {
    // The four-iterator std::equal also compares lengths, and order matters, so the same series
    // reordered counts as an edit.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameEditedSeries);
}

bool sameEditedAxis(const PlotXAxisMode& a, const PlotXAxisMode& b) {
    // The reference wavelength is compared only in velocity mode; in wavelength mode a leftover
    // reference value does not make two modes differ.
    return a.kind == b.kind && (!a.isVelocity() || a.referenceWavelength == b.referenceWavelength);
}

bool differInEdits(const WindowEditState& a, const WindowEditState& b) {
    return !sameSeriesEdits(a.series, b.series) || a.colorIndex != b.colorIndex ||
           a.enabledLineKeys != b.enabledLineKeys || a.customChartTitle != b.customChartTitle ||
           a.yAxisLabelOption != b.yAxisLabelOption || !sameEditedAxis(a.xAxisMode, b.xAxisMode) ||
           a.velocityOverlays != b.velocityOverlays ||
           a.normaliseVelocityOverlays != b.normaliseVelocityOverlays ||
           a.velocityOverlayYShift != b.velocityOverlayYShift || a.measurementRows != b.measurementRows;
}

} // namespace halvane
