/*
 * Supplies the flux readout's label, accessible name, minimum value width and value text. The
 * value is written the way the y axis writes its labels for the shown domain, and falls back to
 * the hover readout's absent mark.
 */
#include "FluxReadoutRules.h"

#include "HoverReadoutRules.h"
#include "plot/AxisFormat.h"

namespace halvane {

QString fluxReadoutLabel() {
    return QStringLiteral("Flux:");
}

QString fluxReadoutAccessibleName() {
    return QStringLiteral("Flux");
}

double fluxReadoutValueWidth() {
    return 86.0;
}

QString fluxReadoutValue(std::optional<double> plottedIntensity, const OptionalInterval& yDomain,
                         const QLocale& locale) {
    if (!plottedIntensity) {
        return hoverReadoutAbsentValue();
    }
    return formatAxisNumber(*plottedIntensity, yAxisLabelFormat(yDomain), locale);
}

} // namespace halvane
