#pragma once

#include "PlotAxisMode.h"
#include "SpectrumChartInputs.h"
#include "annotations/SpectralLineRecords.h"
#include "data/Interval.h"
#include "data/SeriesEntry.h"

#include <QString>

#include <functional>
#include <vector>

namespace halvane {

/// Everything the plot canvas draws from: the two titles and the chart's data. The window builds it
/// from its state on every change; the export and the command line build the same value, so the
/// window, the exported file and `halvane --export` show one picture.
struct PlotCanvasInputs {
    QString titleText;                              ///< chart title; empty keeps an empty title row
    QString yAxisLabel;                             ///< y axis title, drawn rotated on the left
    std::vector<SeriesEntry> series;                ///< the visible series, in store order
    Interval xDomain{0.0, 1.0};                     ///< x scale (Å, or km/s in velocity mode)
    Interval sourceXDomain{0.0, 1.0};               ///< full x extent of the visible data (Å)
    OptionalInterval yDomain;                       ///< y scale; absent lets the chart choose
    std::function<QString(double)> xLabelFormatter; ///< x tick label text; may be empty
    long long dataVersion = 0;                      ///< revision of the series store
    OptionalInterval zoomDomain;                    ///< wavelength zoom window (Å); absent = full view
    PlotXAxisMode xAxisMode;                        ///< wavelength or velocity
    std::vector<VelocityOverlayEntry> velocityOverlays;
    bool normaliseVelocityOverlays = true;        ///< rescale each overlay line to 0..1
    double velocityOverlayYShift = 0.0;           ///< vertical step between consecutive overlays
    std::vector<SpectralLineEntry> spectralLines; ///< all lines of the window; enabled ones are drawn
};

/// The wavelength interval spanning the plot rectangle, against which line markers and the pointer
/// are measured: the zoom when present, else the full extent of the data (in both axis modes).
Interval canvasAnnotationXDomain(const PlotCanvasInputs& inputs);

/// The chart's part of the canvas inputs, with the annotation domain filled in.
SpectrumChartInputs spectrumChartInputs(const PlotCanvasInputs& inputs);

} // namespace halvane
