/*
 * Supplies the hover readout's texts and widths for the plot's x axis mode. The value converts the
 * hovered wavelength to a velocity in velocity mode, and picks one of two formatters for it.
 * Either formatter may be missing or may return nothing, and each then falls back to printf fixed
 * notation.
 */
#include "HoverReadoutRules.h"

#include "plot/PlotGeometry.h"

namespace halvane {

namespace {

QString formatted(const std::function<QString(double)>& formatter, double value, int fallbackDigits) {
    // An empty std::function is not called. An empty std::function and a formatter that returns an
    // empty text take the same fallback.
    QString text = formatter ? formatter(value) : QString();
    if (text.isEmpty()) {
        text = QString::asprintf("%.*f", fallbackDigits, value);
    }
    return text;
}

} // namespace

std::function<QString(double)> makeHoverLabelFormatter(const QLocale& locale) {
    QLocale formatLocale = locale;
    // Dropping group separators keeps a value like 6563.123 from becoming "6,563.123" in an
    // English locale. The lambda holds its own copy of the adjusted locale.
    formatLocale.setNumberOptions(QLocale::OmitGroupSeparator);
    return [formatLocale](double value) { return formatLocale.toString(value, 'f', 3); };
}

QString hoverReadoutAbsentValue() {
    return QStringLiteral("\u2014");
}

QString hoverReadoutLabel(const PlotXAxisMode& mode) {
    return mode.isVelocity() ? QStringLiteral("Velocity:") : QStringLiteral("Wavelength:");
}

QString hoverReadoutAccessibleName(const PlotXAxisMode& mode) {
    return mode.isVelocity() ? QStringLiteral("Velocity") : QStringLiteral("Wavelength");
}

double hoverReadoutValueWidth(const PlotXAxisMode& mode) {
    return mode.isVelocity() ? 96.0 : 86.0;
}

QString hoverReadoutValue(const PlotXAxisMode& mode, std::optional<double> hoveredWavelength,
                          const std::function<QString(double)>& hoverLabelFormatter,
                          const std::function<QString(double)>& xLabelFormatter) {
    if (!hoveredWavelength) {
        return hoverReadoutAbsentValue();
    }
    if (mode.isVelocity()) {
        // A hovered wavelength equal to the reference gives 0. One that is 1% longer gives 0.01 ·
        // speedOfLight, and a shorter one gives a negative velocity.
        const double velocityKmS = (*hoveredWavelength / mode.referenceWavelength - 1.0) * speedOfLight;
        return formatted(xLabelFormatter, velocityKmS, 0) + QStringLiteral(" km/s");
    }
    return formatted(hoverLabelFormatter, *hoveredWavelength, 3) + QStringLiteral(" \u00C5");
}

} // namespace halvane
