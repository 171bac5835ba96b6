#pragma once

#include "MeasurementOverlay.h"
#include "PlotAxisMode.h"
#include "PlotGeometry.h"
#include "annotations/SpectralLineRecords.h"
#include "data/SeriesEntry.h"
#include "spectrum/Interval.h"

#include <QString>

#include <functional>
#include <vector>

namespace halvane {

/// Everything the spectrum chart draws from, in one value. Built by the plot canvas from the
/// window's state and the rules of PlotGeometry; the chart keeps no state of its own.
struct SpectrumChartInputs {
    std::vector<SeriesEntry> series;                ///< the visible series, in store order
    Interval xDomain{0.0, 1.0};                     ///< x scale (Å, or km/s in velocity mode)
    Interval sourceXDomain{0.0, 1.0};               ///< full x extent of the visible data (Å)
    OptionalInterval yDomain;                       ///< y scale; absent lets the chart choose
    std::function<QString(double)> xLabelFormatter; ///< x tick label text; may be empty
    long long dataVersion = 0;                      ///< revision of the series store
    PlotViewState view;                             ///< zoom, axis mode and velocity overlays
    std::vector<SpectralLineEntry> spectralLines;   ///< all lines of the window; enabled ones are drawn
    Interval annotationXDomain{0.0, 1.0};           ///< wavelengths at the plot area's left/right edges (Å)
    std::optional<MeasurementOverlay> measurementOverlay; ///< absent while the measurements are hidden
};

/// The chart's change rule: true when the two inputs draw the same picture, so the cached line
/// layer may be reused. Compares dataVersion, xDomain, sourceXDomain, the view's xAxisMode,
/// velocityOverlays, normaliseVelocityOverlays and velocityOverlayYShift, spectralLines,
/// annotationXDomain and measurementOverlay (also in velocity mode, which does not draw it: a
/// needless redraw is cheaper than a second rule); the series list (covered by dataVersion),
/// yDomain, xLabelFormatter and the view's zoomDomain are not compared.
/// NaN values compare equal to NaN here, so a broken domain does not force a redraw every time.
bool hasSameDrawnContent(const SpectrumChartInputs& a, const SpectrumChartInputs& b);

} // namespace halvane
