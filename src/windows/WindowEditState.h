#pragma once

#include "MeasurementRecords.h"
#include "ViewHistory.h"

#include "annotations/SpectralLineRecords.h"
#include "data/SeriesEntry.h"
#include "plot/PlotAxisMode.h"

#include <QSet>
#include <QString>

#include <vector>

namespace halvane {

/// What one undo step of a plot window takes back: everything a user edits in the window, and the
/// view. Series share their sample arrays with the window, so holding one costs no sample copy.
/// Custom lines and lists are shared by all windows and stay out; so do the measurement selection,
/// the panels' visibility and the view history.
struct WindowEditState {
    std::vector<SeriesEntry> series;
    int colorIndex = 0;
    QSet<QString> enabledLineKeys;
    QString customChartTitle;
    YAxisLabelOption yAxisLabelOption = YAxisLabelOption::relativeIntensity;
    PlotXAxisMode xAxisMode;
    std::vector<VelocityOverlayEntry> velocityOverlays;
    bool normaliseVelocityOverlays = true;
    double velocityOverlayYShift = 0.0;
    std::vector<MeasurementRow> measurementRows;
    PlotView view;
};

/// Whether two edit states hold the same series (by identity and every edited attribute), ignoring
/// the samples themselves, which never change once loaded.
bool sameSeriesEdits(const std::vector<SeriesEntry>& a, const std::vector<SeriesEntry>& b);

/// Whether two x axis modes are the same plot as far as undo goes: the same kind and, for velocity,
/// the same reference wavelength. The shown and full velocity ranges are the view (zoom, pan, X
/// Range), which undo leaves alone unless a step changed the view itself.
bool sameEditedAxis(const PlotXAxisMode& a, const PlotXAxisMode& b);

/// Whether `a` and `b` differ in anything but the view; a change that leaves this false is no step.
bool differInEdits(const WindowEditState& a, const WindowEditState& b);

} // namespace halvane
