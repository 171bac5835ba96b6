#pragma once

#include "plot/PlotAxisMode.h"
#include "spectrum/Interval.h"
#include "support/Result.h"

#include <QLocale>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace halvane {

/// The velocity group's messages, exactly as the user sees them.
namespace velocitytexts {
inline QString enterNumericZeroWavelength() {
    return QStringLiteral("Enter a numeric value for zero wavelength.");
}
inline QString zeroWavelengthMustBePositive() {
    return QStringLiteral("Zero wavelength must be greater than 0.");
}
inline QString xRangeMustBePositive() {
    return QStringLiteral("X Range must be greater than 0.");
}
inline QString invalidWavelengthRange() {
    return QStringLiteral("Computed wavelength range is invalid.");
}
} // namespace velocitytexts

/// The X Range stepper (km/s) and the Y Shift stepper.
inline constexpr double velocityRangeMinimumKmS = 250.0;
inline constexpr double velocityRangeMaximumKmS = 30000.0;
inline constexpr double velocityRangeStepKmS = 250.0;
inline constexpr double velocityOverlayYShiftStep = 0.1;

/// The X Range after `steps` stepper clicks (negative: down), held within 250...30000 km/s.
double steppedVelocityRange(double velocityRangeKmS, int steps);

/// The label of a velocity profile around `wavelength` (Å): the first preset row within 0.0005 Å,
/// else "Custom " and the wavelength with three decimals ("%.3f", C locale).
QString velocityOverlayLabel(double wavelength);

/// The preset row the picker shows once the wavelength text reads `zeroWavelengthText`: the first
/// row within 0.0005 Å of the parsed number, else "custom". With `onlyWhilePresetSelected`, a
/// picker showing "custom" keeps it (typing never leaves "Custom").
QString syncPresetSelection(const QString& zeroWavelengthText, const QString& selectedPresetId,
                            bool onlyWhilePresetSelected, const QLocale& locale = QLocale());

/// The text the wavelength field takes when the picker selects `presetId`: the wavelength with three
/// decimals, or absent for "Custom" (the text stays as it is).
std::optional<QString> zeroWavelengthTextForPreset(const QString& presetId);

/// The inputs the group takes from a velocity-mode window: its reference wavelength ("%.3f") and
/// max(|lo|, |hi|) of the domain it was set up with (a zoom or a pan inside it leaves the range as
/// it is). Absent in wavelength mode, which leaves the inputs alone.
struct VelocityInputsFromMode {
    QString zeroWavelengthText;
    double velocityRangeKmS = 0.0;
};
std::optional<VelocityInputsFromMode> velocityInputsFromAxisMode(const PlotXAxisMode& mode);

/// A new axis for the window: velocity mode and the wavelength zoom (Å) that matches it.
struct VelocityAxisChange {
    PlotXAxisMode xAxisMode;
    Interval zoomDomain;
};

/// What a new X Range does to a velocity-mode window: velocity(λ0, -V...V) around its own reference
/// wavelength and the zoom λ0(1 ∓ V/c). Absent in wavelength mode, for V <= 0 and for non-finite
/// wavelengths.
std::optional<VelocityAxisChange> axisChangeForVelocityRange(const PlotXAxisMode& currentMode,
                                                             double velocityRangeKmS);

/// What "Create" is given: the group's inputs and the window's current mode and overlays.
struct VelocityPlotRequest {
    QString zeroWavelengthText;
    double velocityRangeKmS = 1500.0;
    bool isOverlayEnabled = false;
    PlotXAxisMode currentXAxisMode;
    std::vector<VelocityOverlayEntry> currentOverlays;
};

/// "Create" with Overlay on in a velocity window: the window's new mode, zoom and full overlay list
/// (the profile shown so far first when there were no overlays yet, the new one last).
struct VelocityOverlayUpdate {
    PlotXAxisMode xAxisMode;
    Interval zoomDomain;
    std::vector<VelocityOverlayEntry> velocityOverlays;
};

/// "Create" otherwise: a new tab from the window's snapshot with these three fields replaced (the
/// series, chart settings, sidebar visibility, overlay normalisation and Y shift are the window's).
/// The source window does not change.
struct VelocityNewTab {
    PlotXAxisMode xAxisMode;
    Interval zoomDomain;
    std::vector<VelocityOverlayEntry> velocityOverlays; ///< the new entry with Overlay on, else empty
};

using VelocityPlotPlan = std::variant<VelocityOverlayUpdate, VelocityNewTab>;

/// Validates the request and computes what "Create" makes, or the message that stops it.
Result<VelocityPlotPlan, QString> planVelocityPlot(const VelocityPlotRequest& request,
                                                   const QLocale& locale = QLocale());

} // namespace halvane
