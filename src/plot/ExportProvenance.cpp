/*
 * Builds the three provenance texts stored with an exported picture. Each plotted series adds a
 * checksum-style source line and a description line, in series order, after the x axis line; the
 * enabled spectral lines close the description. Numbers go through exactNumber so the text reads
 * back the same whatever the user's locale.
 */
#include "ExportProvenance.h"

#include "support/Sha256.h"

#include <QLocale>
#include <QStringList>

namespace halvane {

namespace {

// The shortest text that reads back as the same double, whatever the user's locale.
QString exactNumber(double value) {
    // QString::number does not apply the locale, and FloatingPointShortest gives the fewest digits
    // that still round-trip to the same double.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString rangeText(const Interval& range) {
    return exactNumber(range.lo) + u" to " + exactNumber(range.hi);
}

QString xAxisLine(const SpectrumChartInputs& chart) {
    const PlotXAxisMode& mode = chart.view.xAxisMode;
    if (mode.isVelocity()) {
        // In velocity mode the reference is in Å while the range is in km/s.
        return u"X axis: velocity around " + exactNumber(mode.referenceWavelength) + u" \u00C5, " +
               rangeText(chart.xDomain) + u" km/s";
    }
    return u"X axis: wavelength, " + rangeText(chart.xDomain) + u" \u00C5";
}

QString seriesLine(const SeriesEntry& series) {
    return u"Series: " + series.name + u", x shift " + exactNumber(series.xShift) + u" \u00C5, y shift " +
           exactNumber(series.yShift) + u", normalisation scale " + exactNumber(series.normalizationScale);
}

QString linesLine(const std::vector<SpectralLineEntry>& lines) {
    QStringList labels;
    for (const SpectralLineEntry& line : lines) {
        if (line.isEnabled) {
            labels.append(line.label);
        }
    }
    // Disabled lines are left out; with none enabled the line reads "Lines: none".
    return u"Lines: " + (labels.isEmpty() ? QStringLiteral("none") : labels.join(u", "));
}

QString sourceLine(const SeriesEntry& series) {
    const QString digest =
        series.sourceFileSha256.isEmpty() ? QStringLiteral("unknown") : digestHex(series.sourceFileSha256);
    // Two spaces separate digest and path as checksum tools expect; a series with no known path is
    // listed by its name.
    return digest + u"  " + series.sourceFilePath.value_or(series.name);
}

} // namespace

ExportProvenance exportProvenance(const PlotCanvasInputs& inputs, const QString& softwareVersion) {
    const SpectrumChartInputs& chart = inputs.chart;
    QStringList sources;
    QStringList description{xAxisLine(chart)};
    for (const SeriesEntry& series : chart.series) {
        sources.append(sourceLine(series));
        description.append(seriesLine(series));
    }
    // The description states an empty plot explicitly while the source text stays empty.
    if (chart.series.empty()) {
        description.append(QStringLiteral("Series: none"));
    }
    description.append(linesLine(chart.spectralLines));
    return ExportProvenance{u"Halvane " + softwareVersion, sources.join(u'\n'), description.join(u'\n')};
}

} // namespace halvane
