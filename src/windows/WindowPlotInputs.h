#pragma once

#include "annotations/SpectralLineRecords.h"
#include "data/SeriesEntry.h"
#include "plot/MeasurementOverlay.h"
#include "plot/PlotCanvasInputs.h"
#include "plot/PlotGeometry.h"

#include <QLocale>
#include <QString>

#include <functional>
#include <vector>

namespace halvane {

/// The parts of a plot window that its plot is built from: the series store's list and revision,
/// the window's plot state and the chart settings' lines, title and y axis option.
struct WindowPlotContent {
    std::vector<SeriesEntry> series; ///< every series of the store, hidden ones included
    long long dataVersion = 0;
    PlotViewState view;
    std::vector<SpectralLineEntry> spectralLines;
    QString customChartTitle;
    YAxisLabelOption yAxisLabelOption = YAxisLabelOption::relativeIntensity;
    std::optional<MeasurementOverlay> measurementOverlay; ///< see measurementOverlayFor
};

/// The x tick label formatter of a window: decimal numbers in `locale`, no group separators, no
/// fraction digits.
std::function<QString(double)> makeXLabelFormatter(const QLocale& locale = QLocale());

/// The interactive canvas inputs of a window (and, unchanged, of its exported image): the plot title,
/// the y axis option's text, the visible series and the domains of the plot geometry rules.
PlotCanvasInputs windowPlotCanvasInputs(const WindowPlotContent& content,
                                        std::function<QString(double)> xLabelFormatter);

} // namespace halvane
