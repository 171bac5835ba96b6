/*
 * Supplies the rules that link the Measurements panel to the plot. These are which side a dragged
 * sideband window fills, the settings and sample intervals a measurement uses, and what the chart
 * overlays. The panel settings are passed and returned by value, so callers store the result
 * themselves.
 */
#include "MeasurementRules.h"

#include <algorithm>

namespace halvane {

namespace {

double centreOf(Interval interval) {
    return 0.5 * (interval.lo + interval.hi);
}

} // namespace

// Example: a line range of [6560, 6566] has centre 6563, and a window of [6540, 6550] has centre
// 6545, so the window goes left. A window centred exactly on the reference goes right.
SidebandSide sidebandSideOf(Interval window, const OptionalInterval& lineRange, double viewCentre) {
    const double reference = lineRange ? centreOf(*lineRange) : viewCentre;
    return centreOf(window) < reference ? SidebandSide::left : SidebandSide::right;
}

MeasurementPanelSettings withSidebandWindow(MeasurementPanelSettings settings, Interval window,
                                            SidebandSide side) {
    (side == SidebandSide::left ? settings.leftSidebandWindow : settings.rightSidebandWindow) = window;
    settings.continuumMode = ContinuumMode::sidebands;
    return settings;
}

LineMeasurementSettings lineMeasurementSettings(const MeasurementPanelSettings& settings, Interval range) {
    LineMeasurementSettings measured;
    measured.range = range;
    measured.continuumMode = settings.continuumMode;
    measured.restWavelength = settings.restWavelength;
    // In any other mode the list stays empty, even when the panel still holds windows.
    if (settings.continuumMode == ContinuumMode::sidebands) {
        // Left comes before right, and an unset side is skipped. A list of one window therefore
        // does not say which side it came from.
        for (const OptionalInterval& window : {settings.leftSidebandWindow, settings.rightSidebandWindow}) {
            if (window) {
                measured.sidebandWindows.push_back(*window);
            }
        }
    }
    return measured;
}

std::vector<Interval> measuredIntervals(const LineMeasurementSettings& settings) {
    // The line range is always first, followed by any sideband windows. measurementSamples merges
    // any overlaps between them.
    std::vector<Interval> intervals{settings.range};
    intervals.insert(intervals.end(), settings.sidebandWindows.begin(), settings.sidebandWindows.end());
    return intervals;
}

std::vector<double> enabledCatalogueWavelengths(const std::vector<SpectralLineEntry>& lines) {
    std::vector<double> wavelengths;
    for (const SpectralLineEntry& line : lines) {
        if (line.isEnabled) {
            wavelengths.insert(wavelengths.end(), line.wavelengths.begin(), line.wavelengths.end());
        }
    }
    return wavelengths;
}

std::optional<MeasurementOverlay> measurementOverlayFor(bool isPanelPresented, bool isVelocityPlot,
                                                        const MeasurementPanelSettings& settings,
                                                        const MeasurementRow* selectedRow) {
    // No overlay at all is produced in velocity plots, since every interval here is in Å.
    if (!isPanelPresented || isVelocityPlot) {
        return std::nullopt;
    }
    MeasurementOverlay overlay;
    // These come from the panel's current settings, so they show even with no row selected.
    if (settings.continuumMode == ContinuumMode::sidebands) {
        for (const OptionalInterval& window : {settings.leftSidebandWindow, settings.rightSidebandWindow}) {
            if (window) {
                overlay.sidebandWindows.push_back(*window);
            }
        }
    }
    if (selectedRow) {
        const LineMeasurement& measurement = selectedRow->measurement;
        overlay.lineRange = measurement.settings.range;
        overlay.continuum = measurement.continuum;
        // The row's own measurement settings are used, not the panel's current ones. An older row
        // therefore shows the windows it was measured with.
        if (measurement.settings.continuumMode == ContinuumMode::sidebands) {
            overlay.continuumWindows = measurement.settings.sidebandWindows;
        }
        if (measurement.gaussian) {
            overlay.gaussian = GaussianCurve{measurement.gaussian->amplitude, measurement.gaussian->centre,
                                             measurement.gaussian->sigma};
        }
        overlay.color = selectedRow->seriesColor;
    }
    return overlay;
}

const MeasurementRow* findMeasurementRow(const std::vector<MeasurementRow>& rows, std::optional<int> id) {
    if (!id) {
        return nullptr;
    }
    const auto found =
        std::find_if(rows.begin(), rows.end(), [&](const MeasurementRow& row) { return row.id == *id; });
    return found == rows.end() ? nullptr : &*found;
}

} // namespace halvane
