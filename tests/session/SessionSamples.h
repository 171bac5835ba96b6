/*
 * Builds sample session values with their fields set away from the defaults, for the session
 * tests. The builders nest: fullDocument holds wavelengthTab and velocityTab in its first frame,
 * and velocityTab's measurement rows use fullMeasurement and sparseMeasurement, so a change to a
 * small builder reaches every test that uses a larger one. Each function is inline and returns a
 * fresh value on every call, so a test may change what it gets. The values press on the writer
 * with extreme and non-round doubles, quotes, control characters and non-ASCII text.
 */
#pragma once

// Sessions with every field set away from its default, shared by the session tests.

#include "session/SessionDocument.h"

#include <QByteArray>

#include <limits>

namespace halvane::sessiontest {

// QUuid::fromString gives a null QUuid for text it cannot parse, so a mistyped literal yields a
// null id here rather than a failure.
inline QUuid uuid(const char* text) {
    return QUuid::fromString(QLatin1StringView(text));
}

/// 32 bytes 0x00, 0x01, ... 0x1f: a SHA-256's size, every hex digit pair different.
inline QByteArray sampleSha256() {
    QByteArray bytes;
    // The counter runs from 0 to 31, inside char's range whether char is signed or not, so each
    // byte equals its index.
    for (char i = 0; i < 32; ++i) {
        bytes.append(i);
    }
    return bytes;
}

/// A measurement with every optional value present, a sideband continuum and a Gaussian.
inline LineMeasurement fullMeasurement() {
    LineMeasurement m;
    m.settings.range = {6555.25, 6570.5};
    m.settings.continuumMode = ContinuumMode::sidebands;
    m.settings.sidebandWindows = {{6540.0, 6550.0}, {6575.0, 6585.125}};
    m.settings.restWavelength = 6562.801;
    // 1.0000000000000002 is the double just above 1 and needs 17 significant digits to read back
    // exactly.
    m.continuum = {1.0000000000000002, -3.3e-5, 6562.875};
    m.validSamples = 61;
    m.maskedSamples = 2;
    m.flux = 12.345678901234567;
    m.fluxError = 0.1;
    m.equivalentWidth = -12.3;
    m.equivalentWidthError = 0.2;
    m.centroid = 6562.9;
    m.centroidError = 1e-3;
    m.momentSigma = 1.1;
    // A computed product, so the stored double is whatever rounding gives rather than a short
    // literal.
    m.momentFWHM = 2.354820 * 1.1;
    m.fwhm = 2.6;
    m.extreme = 4.5;
    m.extremeWavelength = 6562.75;
    m.continuumAtCentroid = 0.99;
    m.derSNR = 87.5;
    m.rest = 6562.801;
    m.z = 1.5e-5;
    m.czKmS = 4.4968868;
    GaussianLineFit fit;
    fit.centre = 6562.85;
    fit.centreError = 0.01;
    fit.sigma = 1.05;
    fit.sigmaError = 0.02;
    fit.fwhm = 2.47;
    fit.fwhmError = 0.05;
    fit.amplitude = 4.4;
    fit.amplitudeError = 0.1;
    fit.flux = 11.6;
    fit.fluxError = 0.3;
    fit.equivalentWidth = -11.7;
    fit.equivalentWidthError = 0.31;
    fit.reducedChiSquare = 1.02;
    m.gaussian = fit;
    m.noiseSource = NoiseSource::sidebands;
    m.noiseSigma = 0.012;
    // Two flags are set, so the written flag list holds more than one name.
    m.flags.set(MeasurementFlag::gap);
    m.flags.set(MeasurementFlag::unresolved);
    return m;
}

/// A measurement where everything that can be absent is.
inline LineMeasurement sparseMeasurement() {
    // The optional results are left unset; AbsentValuesAreWrittenAsNull expects exactly those keys
    // to be written as null.
    LineMeasurement m;
    m.settings.range = {4855.0, 4866.0};
    m.settings.continuumMode = ContinuumMode::normalised;
    m.continuum = {1.0, 0.0, 4860.5};
    m.validSamples = 3;
    m.flux = -0.75;
    m.extreme = -0.5;
    m.extremeWavelength = 4861.0;
    m.noiseSigma = 0.25;
    m.flags.set(MeasurementFlag::continuum);
    m.flags.set(MeasurementFlag::fit);
    return m;
}

/// A wavelength tab with two series (palette and picked colours, non-ASCII paths), zoom and
/// extreme numbers.
inline SessionTab wavelengthTab() {
    SessionTab tab;
    SessionSeries first;
    first.id = uuid("{6f9619ff-8b86-d011-b42d-00c04fc964ff}");
    // WritesFormatAndVersionFirstAsUtf8 looks for the last path segment unescaped in the written
    // file, so the segment must stay in this path.
    first.absolutePath = QStringLiteral("/home/ada/Spektren/Vega \u00e9t\u00e9 \u2603/\u6f22\u5b57.fits");
    first.relativePath = QStringLiteral("../Spektren/Vega \u00e9t\u00e9 \u2603/\u6f22\u5b57.fits");
    first.sha256 = sampleSha256();
    first.color = SeriesColor::named(PaletteColor::mint);
    // The largest double and the smallest denormal test the number format at both ends.
    first.normalizationScale = std::numeric_limits<double>::max();
    first.xShift = std::numeric_limits<double>::denorm_min();
    first.yShift = -1e-300;
    SessionSeries second;
    second.id = uuid("{00000000-0000-4000-8000-000000000001}");
    // Backslashes, quotes, a tab and, in the relative path, a newline test JSON string escaping.
    second.absolutePath = QStringLiteral("C:\\data\\\"quoted\"\ttab.txt");
    second.relativePath = QStringLiteral("quoted\"\n.txt");
    second.color = SeriesColor::rgb(0x0a0b0c);
    second.isVisible = false;
    second.normalizationScale = 0.1;
    second.xShift = -std::numeric_limits<double>::max();
    second.yShift = 6562.8;
    tab.series = {first, second};
    tab.colorIndex = 13;
    tab.enabledLineKeys = {QStringLiteral("h\u03b1|6562.801000000"),
                           QStringLiteral("na d|5889.950000000,5895.924000000")};
    tab.customChartTitle = QStringLiteral("Vega \"A0V\" \\ \U0001F52D <b>not bold</b>");
    tab.yAxisLabelOption = YAxisLabelOption::flux;
    tab.isSeriesSidebarPresented = false;
    // The zoom runs from the smallest normal double to a value large enough to be written with an
    // exponent.
    tab.zoomDomain = Interval{std::numeric_limits<double>::min(), 1e22};
    tab.yZoomDomain = Interval{-2.5e-8, 123456789012345678.0};
    tab.normaliseVelocityOverlays = false;
    // The double nearest to 0.1 + 0.2, which also needs all 17 digits.
    tab.velocityOverlayYShift = 0.30000000000000004;
    return tab;
}

/// A velocity tab with overlays and a measurement table.
inline SessionTab velocityTab() {
    SessionTab tab;
    SessionSeries series;
    series.id = uuid("{11111111-2222-4333-8444-555555555555}");
    series.absolutePath = QStringLiteral("/data/halpha.txt");
    series.relativePath = QStringLiteral("halpha.txt");
    series.color = SeriesColor::rgb(0xffffff);
    tab.series = {series};
    tab.xAxisMode = PlotXAxisMode::velocity(6562.801, {-500.0, 750.25}).showingVelocityDomain({-120.5, 80.0});
    tab.velocityOverlays = {
        {uuid("{22222222-2222-4333-8444-555555555555}"),
         QStringLiteral("H\u03b2"),
         4861.363,
         {-300.0, 300.0}},
        {uuid("{33333333-2222-4333-8444-555555555555}"), QString(), 1e-9, {0.0, 0.0}},
    };
    tab.velocityOverlayYShift = -1.75;
    // The row ids skip from 1 to 4 and nextRowId is one past the largest, so a round trip shows
    // the ids are kept as written; the second row names a series id that is not in tab.series.
    tab.measurements.rows = {
        {1, series.id, QStringLiteral("halpha.txt"), SeriesColor::named(PaletteColor::yellow),
         fullMeasurement()},
        {4, uuid("{44444444-2222-4333-8444-555555555555}"), QStringLiteral("gone \u00e9.fits"),
         SeriesColor::rgb(0x123456), sparseMeasurement()},
    };
    tab.measurements.selectedRowId = 4;
    tab.measurements.nextRowId = 5;
    tab.measurements.settings.continuumMode = ContinuumMode::sidebands;
    tab.measurements.settings.leftSidebandWindow = Interval{6540.0, 6550.0};
    tab.measurements.settings.restWavelength = 6562.801;
    tab.measurements.isPanelPresented = true;
    return tab;
}

/// Two frames: one with both tabs, the second tab current, and an empty maximised one.
inline SessionDocument fullDocument() {
    // A negative x must be accepted, unlike a negative width.
    SessionFrame first;
    first.geometry = QRect(-1200, 35, 1024, 768);
    first.currentTabIndex = 1;
    first.tabs = {wavelengthTab(), velocityTab()};
    SessionFrame second;
    second.isMaximized = true;
    // The maximised frame has one default tab, so a frame with only defaults is also written and
    // read.
    second.tabs = {SessionTab{}};
    return SessionDocument{{first, second}};
}

} // namespace halvane::sessiontest
