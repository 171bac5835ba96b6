/*
 * Tests the provenance text attached to an export. It holds the software name with the given
 * version, one digest-and-path source line per series, and a description of the x axis, each
 * series' adjustments and the enabled spectral lines. Fixtures build the canvas inputs directly,
 * with no samples in any series. A table of cases is compared field by field, and a separate test
 * checks that numbers ignore the default locale.
 */
#include "plot/ExportProvenance.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <optional>

using namespace halvane;

namespace {

// A digest with every byte distinct, so a swapped or dropped byte shows in its hex text.
QByteArray countingDigest(char first) {
    // Byte i holds first + i, so countingDigest(0) reads 00 01 .. 1f in hex and a start of '\xe0'
    // runs e0 .. ff.
    QByteArray digest(32, Qt::Uninitialized);
    for (int index = 0; index < digest.size(); ++index) {
        digest[index] = static_cast<char>(first + index);
    }
    return digest;
}

// Sets only a name, an optional path, a digest and the three adjustments; no points are set.
SeriesEntry series(const QString& name, std::optional<QString> path, QByteArray digest, double xShift = 0.0,
                   double yShift = 0.0, double scale = 1.0) {
    SeriesEntry entry;
    entry.name = name;
    entry.sourceFilePath = std::move(path);
    entry.sourceFileSha256 = std::move(digest);
    entry.xShift = xShift;
    entry.yShift = yShift;
    entry.normalizationScale = scale;
    return entry;
}

// Only enabled lines are listed in the description, as the disabled Hβ below shows; the last field
// is false in every fixture.
SpectralLineEntry line(const QString& label, double wavelength, bool enabled) {
    return SpectralLineEntry{QUuid::createUuid(), label, {wavelength}, enabled, false};
}

struct ProvenanceCase {
    const char* name;
    PlotCanvasInputs inputs;
    QString expectedSource;
    QString expectedDescription;
};

std::vector<ProvenanceCase> provenanceCases() {
    std::vector<ProvenanceCase> cases;
    {
        PlotCanvasInputs inputs;
        inputs.chart.xDomain = {6500.25, 6620.0};
        inputs.chart.series = {
            series(QStringLiteral("vega.fits"), QStringLiteral("/data/vega.fits"), countingDigest(0))};
        // A source line is the hex digest, two spaces and the path. Numbers print in shortest
        // form, 6620 rather than 6620.00, and wavelength mode uses Å.
        cases.push_back({"wavelength view of one unshifted series", inputs,
                         QStringLiteral("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"
                                        "  /data/vega.fits"),
                         QStringLiteral("X axis: wavelength, 6500.25 to 6620 Å\n"
                                        "Series: vega.fits, x shift 0 Å, y shift 0, normalisation scale 1\n"
                                        "Lines: none")});
    }
    {
        PlotCanvasInputs inputs;
        inputs.chart.view.xAxisMode = PlotXAxisMode::velocity(6562.801, {-800.0, 800.0});
        inputs.chart.xDomain = {-312.5, 410.0};
        inputs.chart.series = {
            series(QStringLiteral("a.txt"), QStringLiteral("/obs/night 1/a.txt"), countingDigest('\xe0'), 1.5,
                   -0.25, 0.0012),
            series(QStringLiteral("b.fits.gz"), QStringLiteral("/obs/b.fits.gz"), countingDigest(' '), -2.0,
                   3.0, 2.5),
        };
        inputs.chart.spectralLines = {line(QStringLiteral("Hα"), 6562.801, true),
                                      line(QStringLiteral("Hβ"), 4861.35, false),
                                      line(QStringLiteral("[O III]"), 5006.84, true)};
        // In velocity mode the axis line names its reference wavelength and uses km/s. Each series
        // gives one source line and one description line, in series order, and the disabled Hβ is
        // left out of Lines.
        cases.push_back(
            {"velocity view of shifted and normalised series with lines", inputs,
             QStringLiteral(
                 "e0e1e2e3e4e5e6e7e8e9eaebecedeeeff0f1f2f3f4f5f6f7f8f9fafbfcfdfeff"
                 "  /obs/night 1/a.txt\n"
                 "202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f  /obs/b.fits.gz"),
             QStringLiteral("X axis: velocity around 6562.801 Å, -312.5 to 410 km/s\n"
                            "Series: a.txt, x shift 1.5 Å, y shift -0.25, normalisation scale 0.0012\n"
                            "Series: b.fits.gz, x shift -2 Å, y shift 3, normalisation scale 2.5\n"
                            "Lines: Hα, [O III]")});
    }
    {
        PlotCanvasInputs inputs;
        inputs.chart.xDomain = {0.0, 1.0};
        inputs.chart.spectralLines = {line(QStringLiteral("Na D"), 5889.95, true)};
        // With no series the source is an empty string, while the description still says "Series:
        // none" and lists the enabled line.
        cases.push_back({"nothing plotted", inputs, QString(),
                         QStringLiteral("X axis: wavelength, 0 to 1 Å\nSeries: none\nLines: Na D")});
    }
    {
        PlotCanvasInputs inputs;
        inputs.chart.xDomain = {4000.0, 4100.0};
        inputs.chart.series = {series(QStringLiteral("restored.fits"), std::nullopt, QByteArray())};
        // An empty digest prints as "unknown" and a missing path falls back to the series name.
        cases.push_back(
            {"series without digest or path", inputs, QStringLiteral("unknown  restored.fits"),
             QStringLiteral("X axis: wavelength, 4000 to 4100 Å\n"
                            "Series: restored.fits, x shift 0 Å, y shift 0, normalisation scale 1\n"
                            "Lines: none")});
    }
    return cases;
}

TEST(ExportProvenance, DescribesTheFilesAndTheViewOfTheExport) {
    for (const ProvenanceCase& testCase : provenanceCases()) {
        SCOPED_TRACE(testCase.name);
        // The version string is appended to the product name in the software field.
        const ExportProvenance provenance = exportProvenance(testCase.inputs, QStringLiteral("1.4.2"));
        EXPECT_EQ(provenance.software, QStringLiteral("Halvane 1.4.2"));
        EXPECT_EQ(provenance.source, testCase.expectedSource);
        EXPECT_EQ(provenance.description, testCase.expectedDescription);
    }
}

// A German default locale would write 6500,5 and group 16620.75 with separators. The previous
// default is restored before the check, so later tests see it whatever the outcome.
TEST(ExportProvenance, NumbersIgnoreTheUserLocale) {
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    PlotCanvasInputs inputs;
    inputs.chart.xDomain = {6500.5, 16620.75};
    const QString description = exportProvenance(inputs, QStringLiteral("1.0")).description;
    QLocale::setDefault(previous);
    EXPECT_TRUE(description.startsWith(QStringLiteral("X axis: wavelength, 6500.5 to 16620.75 Å\n")))
        << description.toStdString();
}

} // namespace
