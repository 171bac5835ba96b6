/*
 * Holds the logic behind the velocity-plot controls: stepping the X Range, labelling profiles,
 * keeping the preset picker and the wavelength text in step, reading the inputs back from a
 * velocity-mode axis, and planning what "Create" does. Wavelength text is parsed with the caller's
 * locale but always written with formatCFixed at three decimals. The range change and the plan
 * both derive the wavelength window λ0(1 ± V/c) from one helper and reject it when either end is
 * not finite. planVelocityPlot returns either the first validation message that fails or a plan
 * that updates the current velocity window or describes a new tab.
 */
#include "VelocityPlotSetup.h"

#include "VelocityPresets.h"
#include "data/DecimalInput.h"
#include "support/Uuid.h"

#include <algorithm>
#include <cmath>

namespace halvane {

namespace {

// isFinite is false when either end overflowed or is NaN, and callers then refuse the window.
struct WavelengthWindow {
    double lo = 0.0;
    double hi = 0.0;
    bool isFinite = false;
};

// λ0(1 + V/c) and λ0(1 - V/c), in ascending order.
WavelengthWindow wavelengthWindow(double referenceWavelength, double velocityRangeKmS) {
    // Example: V = c/10 gives a = 1.1·λ0 and b = 0.9·λ0. The min and max keep the ends ascending
    // whatever the sign of V.
    const double a = referenceWavelength * (1.0 + velocityRangeKmS / speedOfLightKmS);
    const double b = referenceWavelength * (1.0 - velocityRangeKmS / speedOfLightKmS);
    return {std::min(a, b), std::max(a, b), std::isfinite(a) && std::isfinite(b)};
}

} // namespace

double steppedVelocityRange(double velocityRangeKmS, int steps) {
    // Example: 1500 + 3 × 250 = 2250 km/s; 29900 plus one step would be 30150 and is clamped to
    // 30000; 1000 minus ten steps is clamped to 250.
    return std::clamp(velocityRangeKmS + steps * velocityRangeStepKmS, velocityRangeMinimumKmS,
                      velocityRangeMaximumKmS);
}

QString velocityOverlayLabel(double wavelength) {
    // A nearby preset's label wins over the numeric "Custom" label.
    if (const VelocityWavelengthPreset* row = velocityPresetNear(wavelength)) {
        return row->label;
    }
    return QStringLiteral("Custom ") + formatCFixed(wavelength, 3);
}

QString syncPresetSelection(const QString& zeroWavelengthText, const QString& selectedPresetId,
                            bool onlyWhilePresetSelected, const QLocale& locale) {
    // A picker already on "custom" stays there, whatever the text reads.
    if (onlyWhilePresetSelected && selectedPresetId == customVelocityWavelengthPresetId()) {
        return selectedPresetId;
    }
    // Text that does not parse falls through to "custom".
    const std::optional<double> wavelength = parseDecimalInput(zeroWavelengthText, locale);
    if (wavelength) {
        if (const VelocityWavelengthPreset* row = velocityPresetNear(*wavelength)) {
            return row->id;
        }
    }
    return customVelocityWavelengthPresetId();
}

std::optional<QString> zeroWavelengthTextForPreset(const QString& presetId) {
    const VelocityWavelengthPreset* row = velocityPresetWithId(presetId);
    // An unknown id, or a row without a wavelength such as "Custom", leaves the field's text
    // alone.
    if (!row || !row->wavelength) {
        return std::nullopt;
    }
    return formatCFixed(*row->wavelength, 3);
}

std::optional<VelocityInputsFromMode> velocityInputsFromAxisMode(const PlotXAxisMode& mode) {
    if (!mode.isVelocity()) {
        return std::nullopt;
    }
    // Uses the full domain, not the shown one. Example: a full domain of −1000…2000 gives a range
    // of 2000.
    return VelocityInputsFromMode{
        formatCFixed(mode.referenceWavelength, 3),
        std::max(std::abs(mode.fullVelocityDomainKmS.lo), std::abs(mode.fullVelocityDomainKmS.hi))};
}

std::optional<VelocityAxisChange> axisChangeForVelocityRange(const PlotXAxisMode& currentMode,
                                                             double velocityRangeKmS) {
    // !(V > 0) also rejects NaN.
    if (!(velocityRangeKmS > 0.0) || !currentMode.isVelocity()) {
        return std::nullopt;
    }
    const double referenceWavelength = currentMode.referenceWavelength;
    const WavelengthWindow window = wavelengthWindow(referenceWavelength, velocityRangeKmS);
    if (!window.isFinite) {
        return std::nullopt;
    }
    // The new zoom matches the new velocity domain in wavelengths, so the plot shows exactly −V…V.
    return VelocityAxisChange{
        PlotXAxisMode::velocity(referenceWavelength, Interval{-velocityRangeKmS, velocityRangeKmS}),
        Interval{window.lo, window.hi}};
}

Result<VelocityPlotPlan, QString> planVelocityPlot(const VelocityPlotRequest& request,
                                                   const QLocale& locale) {
    // The checks run in order and the first one that fails supplies the message, so a bad
    // wavelength is reported before a bad range.
    const std::optional<double> zeroWavelength = parseDecimalInput(request.zeroWavelengthText, locale);
    if (!zeroWavelength) {
        return velocitytexts::enterNumericZeroWavelength();
    }
    // Written so that NaN fails too.
    if (!(*zeroWavelength > 0.0)) {
        return velocitytexts::zeroWavelengthMustBePositive();
    }
    const double velocityRange = request.velocityRangeKmS;
    if (!(velocityRange > 0.0)) {
        return velocitytexts::xRangeMustBePositive();
    }
    // Catches overflow as well, for example an enormous λ0 whose window ends become infinite.
    const WavelengthWindow window = wavelengthWindow(*zeroWavelength, velocityRange);
    if (!window.isFinite) {
        return velocitytexts::invalidWavelengthRange();
    }
    const Interval velocityDomain{-velocityRange, velocityRange};
    const PlotXAxisMode newMode = PlotXAxisMode::velocity(*zeroWavelength, velocityDomain);
    const Interval zoom{window.lo, window.hi};
    // Built once with a fresh id and used by both branches.
    const VelocityOverlayEntry entry{makeRandomUuid(), velocityOverlayLabel(*zeroWavelength), *zeroWavelength,
                                     velocityDomain};

    // Overlay on in a wavelength-mode window does not update it; that case falls through to a new
    // tab that holds only the new entry.
    if (request.isOverlayEnabled && request.currentXAxisMode.isVelocity()) {
        // The existing overlays are kept as they are, and the new entry is appended after them.
        VelocityOverlayUpdate update{newMode, zoom, request.currentOverlays};
        if (update.velocityOverlays.empty()) {
            // The profile on screen joins the list, so the list always holds every profile shown.
            const PlotXAxisMode& shown = request.currentXAxisMode;
            update.velocityOverlays.push_back(
                VelocityOverlayEntry{makeRandomUuid(), velocityOverlayLabel(shown.referenceWavelength),
                                     shown.referenceWavelength, shown.velocityDomainKmS});
        }
        update.velocityOverlays.push_back(entry);
        return VelocityPlotPlan{std::move(update)};
    }
    // Without Overlay the new tab starts with an empty overlay list.
    VelocityNewTab newTab{newMode, zoom, {}};
    if (request.isOverlayEnabled) {
        newTab.velocityOverlays.push_back(entry);
    }
    return VelocityPlotPlan{std::move(newTab)};
}

} // namespace halvane
