#pragma once

#include "MeasurementRecords.h"

#include "annotations/SpectralLineRecords.h"
#include "data/SeriesEntry.h"
#include "plot/PlotAxisMode.h"
#include "spectrum/Interval.h"

#include <vector>

namespace halvane {

/// A value copy of one plot window, handed to the window opened for it. Series keep their ids,
/// samples, colours, shifts and scales; nothing is shared with the source window that can change
/// (the sample arrays are immutable once loaded, so copies may point to the same ones).
struct PlotWindowSnapshot {
    SeriesStoreSnapshot series;
    ChartSettingsSnapshot chartSettings;
    bool isSeriesSidebarPresented = true;
    OptionalInterval zoomDomain;  ///< wavelength (Å), also in velocity mode; absent: the full range
    OptionalInterval yZoomDomain; ///< the explicit y range; absent: computed from the data
    PlotXAxisMode xAxisMode;
    std::vector<VelocityOverlayEntry> velocityOverlays;
    bool normaliseVelocityOverlays = true;
    double velocityOverlayYShift = 0.0;
    MeasurementsSnapshot measurements; ///< rows, selection, panel settings and visibility
};

/// The snapshot behind "Open Selection in New Tab": `windowSnapshot` zoomed to the selected
/// wavelength range (Å, lo <= hi) as a wavelength plot without overlays, overlay normalisation off,
/// no overlay shift and no explicit y range (the y range follows the selected samples). Series, chart
/// settings and sidebar visibility stay as they are.
PlotWindowSnapshot selectionSnapshot(PlotWindowSnapshot windowSnapshot, Interval selectedWavelengthRange);

} // namespace halvane
