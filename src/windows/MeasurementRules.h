#pragma once

#include "MeasurementRecords.h"

#include "annotations/SpectralLineRecords.h"
#include "measure/LineMeasurement.h"
#include "plot/MeasurementOverlay.h"
#include "spectrum/Interval.h"

#include <optional>
#include <vector>

namespace halvane {

/// Which of the two sideband windows a new window replaces.
enum class SidebandSide { left, right };

/// The side a window dragged out with Shift belongs to: left when its centre lies left of the
/// current line range's centre, else right. Without a line range the view's centre (Å) decides.
SidebandSide sidebandSideOf(Interval window, const OptionalInterval& lineRange, double viewCentre);

/// `settings` with `window` as the sideband window of `side`; a window set this way also makes the
/// continuum come from the sidebands, since that is what the window is for.
MeasurementPanelSettings withSidebandWindow(MeasurementPanelSettings settings, Interval window,
                                            SidebandSide side);

/// The settings handed to measureLine for the line range `range` (Å): the panel's continuum mode and
/// rest wavelength, and its sideband windows (left first) when the continuum comes from them.
LineMeasurementSettings lineMeasurementSettings(const MeasurementPanelSettings& settings, Interval range);

/// The wavelength intervals (Å) whose samples a measurement with `settings` reads: the line range
/// and its sideband windows.
std::vector<Interval> measuredIntervals(const LineMeasurementSettings& settings);

/// The rest wavelengths (Å) of the spectral lines enabled in a window, every wavelength of a
/// multiplet included, in list order.
std::vector<double> enabledCatalogueWavelengths(const std::vector<SpectralLineEntry>& lines);

/// What the chart draws of the measurements: absent while the panel is hidden or the plot shows
/// velocities; otherwise the sideband windows when the continuum comes from them, and the selected
/// row's (if any) range, continuum (across its own sideband windows) and fitted Gaussian, in its
/// series' colour.
std::optional<MeasurementOverlay> measurementOverlayFor(bool isPanelPresented, bool isVelocityPlot,
                                                        const MeasurementPanelSettings& settings,
                                                        const MeasurementRow* selectedRow);

/// The row with `id` in `rows`, or null.
const MeasurementRow* findMeasurementRow(const std::vector<MeasurementRow>& rows, std::optional<int> id);

} // namespace halvane
