#pragma once

#include "SpectrumChartInputs.h"

#include <QString>

namespace halvane {

/// Everything the plot canvas draws from: the two titles and the chart's data. The window builds it
/// from its state on every change; the export and the command line build the same value, so the
/// window, the exported file and `halvane --export` show one picture.
struct PlotCanvasInputs {
    QString titleText;  ///< chart title; empty keeps an empty title row
    QString yAxisLabel; ///< y axis title, drawn rotated on the left
    /// The chart's data. Its annotationXDomain is not read: spectrumChartInputs fills it in.
    SpectrumChartInputs chart;
};

/// The wavelength interval spanning the plot rectangle, against which line markers and the pointer
/// are measured: the zoom when present, else the full extent of the data (in both axis modes).
Interval canvasAnnotationXDomain(const PlotCanvasInputs& inputs);

/// The canvas inputs' chart, with the annotation domain filled in.
SpectrumChartInputs spectrumChartInputs(const PlotCanvasInputs& inputs);

} // namespace halvane
