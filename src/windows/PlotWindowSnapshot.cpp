/*
 * Turns a window copy into a selection snapshot: only the zoom, axis mode and overlay fields
 * change, and the y zoom is cleared.
 */
#include "PlotWindowSnapshot.h"

namespace halvane {

PlotWindowSnapshot selectionSnapshot(PlotWindowSnapshot windowSnapshot, Interval selectedWavelengthRange) {
    windowSnapshot.zoomDomain = selectedWavelengthRange;
    windowSnapshot.yZoomDomain.reset();
    windowSnapshot.xAxisMode = PlotXAxisMode::wavelength();
    windowSnapshot.velocityOverlays.clear();
    windowSnapshot.normaliseVelocityOverlays = false;
    windowSnapshot.velocityOverlayYShift = 0.0;
    return windowSnapshot;
}

} // namespace halvane
