/*
 * Checks the writer that turns a LineMeasurement into the comma-separated members of a JSON
 * object, without braces, and the number formatting it uses. sidebandMeasurement fills every
 * field, so the full text and its key order can be compared as one string. parsedObject adds the
 * braces and parses the text with Qt, so other tests can look up single values. The tests cover
 * null for undefined and non-finite values, windows written only for sideband continua, a fixed
 * flag order, and number text that reads back to the identical double.
 */
#include "measure/MeasurementJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace halvane;

namespace {

// Every optional field has a value and two flags are set. momentSigma and the typed rest
// wavelength are set here too, yet neither appears in the expected text.
LineMeasurement sidebandMeasurement() {
    LineMeasurement m;
    m.settings.range = Interval{6550.0, 6575.5};
    m.settings.continuumMode = ContinuumMode::sidebands;
    m.settings.sidebandWindows = {Interval{6500.0, 6540.0}, Interval{6580.0, 6620.0}};
    m.settings.restWavelength = 6562.8;
    m.continuum = ContinuumLine{1.25, -0.001, 6562.75};
    m.validSamples = 52;
    m.maskedSamples = 2;
    m.flux = 12.5;
    m.fluxError = 0.1;
    m.equivalentWidth = -10.0;
    m.equivalentWidthError = 0.08;
    m.centroid = 6563.1;
    m.centroidError = 0.02;
    m.momentSigma = 1.5;
    m.momentFWHM = 3.53223;
    m.fwhm = 3.5;
    m.extreme = 4.75;
    m.extremeWavelength = 6563.0;
    m.continuumAtCentroid = 1.24965;
    m.derSNR = 40.0;
    m.rest = 6562.8;
    m.z = 4.571e-05;
    m.czKmS = 13.7;
    m.gaussian = GaussianLineFit{6563.05, 0.01,  1.49, 0.005,  3.5086818, 0.0117741, 4.7,
                                 0.03,    17.55, 0.2,  -14.04, 0.16,      1.0625};
    m.noiseSource = NoiseSource::sidebands;
    m.noiseSigma = 0.025;
    m.flags.set(MeasurementFlag::unresolved);
    m.flags.set(MeasurementFlag::gap);
    return m;
}

// Uses EXPECT_EQ because gtest's ASSERT macros only work in functions returning void. On a parse
// error the test is marked failed and the caller gets an empty object.
QJsonObject parsedObject(const LineMeasurement& m) {
    const QString text = u'{' + measurementJsonMembers(m) + u'}';
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    return document.object();
}

// Whole numbers lose their ".0" (6550.0 becomes 6550, -10.0 becomes -10). The flags come out gap
// before unresolved although they were set the other way round. momentSigma is not written at all.
TEST(MeasurementJson, WritesEveryKeyInOrder) {
    EXPECT_EQ(
        measurementJsonMembers(sidebandMeasurement()),
        QStringLiteral(
            "\"range\":[6550,6575.5],"
            "\"continuum\":{\"mode\":\"sidebands\",\"c0\":1.25,\"c1\":-0.001,\"pivot\":6562.75,"
            "\"windows\":[[6500,6540],[6580,6620]]},"
            "\"validSamples\":52,\"maskedSamples\":2,\"flux\":12.5,\"fluxError\":0.1,"
            "\"equivalentWidth\":-10,\"equivalentWidthError\":0.08,\"centroid\":6563.1,\"centroidError\":0."
            "02,"
            "\"momentFWHM\":3.53223,\"fwhm\":3.5,\"extreme\":4.75,\"extremeWavelength\":6563,"
            "\"continuumAtCentroid\":1.24965,\"derSNR\":40,\"rest\":6562.8,\"z\":4.571e-05,\"czKmS\":13.7,"
            "\"gaussian\":{\"centre\":6563.05,\"centreError\":0.01,\"sigma\":1.49,\"sigmaError\":0.005,"
            "\"fwhm\":3.5086818,\"fwhmError\":0.0117741,\"amplitude\":4.7,\"amplitudeError\":0.03,"
            "\"flux\":17.55,\"fluxError\":0.2,\"equivalentWidth\":-14.04,\"equivalentWidthError\":0.16,"
            "\"reducedChiSquare\":1.0625},"
            "\"noise\":{\"source\":\"sidebands\",\"sigma\":0.025},"
            "\"flags\":[\"gap\",\"unresolved\"]"));
}

// A default measurement with only range, continuum and validSamples set. Each undefined optional
// must appear as an explicit null rather than be left out. The noise defaults to derSnr with sigma
// 0.
TEST(MeasurementJson, UndefinedValuesAreNull) {
    LineMeasurement m;
    m.settings.range = Interval{10.0, 20.0};
    m.continuum = ContinuumLine{-0.5, 0.25, 15.0};
    m.validSamples = 3;
    const QJsonObject object = parsedObject(m);
    for (const char* key :
         {"fluxError", "equivalentWidth", "equivalentWidthError", "centroid", "centroidError", "momentFWHM",
          "fwhm", "continuumAtCentroid", "derSNR", "rest", "z", "czKmS", "gaussian"}) {
        EXPECT_TRUE(object.contains(QLatin1StringView(key))) << key;
        EXPECT_TRUE(object.value(QLatin1StringView(key)).isNull()) << key;
    }
    EXPECT_EQ(object.value(u"flags").toArray(), QJsonArray{});
    EXPECT_EQ(
        object.value(u"noise").toObject(),
        (QJsonObject{{QStringLiteral("source"), QStringLiteral("derSnr")}, {QStringLiteral("sigma"), 0.0}}));

    // A fit without a usable continuum or degree of freedom keeps its object, with those values null.
    m.gaussian = GaussianLineFit{15.0, 0.1,  1.0, 0.1,          2.35482,      0.235482,    -2.0,
                                 0.2,  -5.0, 0.5, std::nullopt, std::nullopt, std::nullopt};
    // The last three fit values are nullopt, so they must appear as nulls inside the gaussian
    // object while its defined values, such as the amplitude, are still written.
    const QJsonObject fit = parsedObject(m).value(u"gaussian").toObject();
    EXPECT_EQ(fit.value(u"amplitude").toDouble(), -2.0);
    for (const char* key : {"equivalentWidth", "equivalentWidthError", "reducedChiSquare"}) {
        EXPECT_TRUE(fit.contains(QLatin1StringView(key)) && fit.value(QLatin1StringView(key)).isNull())
            << key;
    }
}

TEST(MeasurementJson, NonFiniteNumbersAreWrittenAsNull) {
    LineMeasurement m;
    m.settings.range = Interval{10.0, 20.0};
    m.flux = std::nan("");
    m.extreme = std::numeric_limits<double>::infinity();
    m.extremeWavelength = -std::numeric_limits<double>::infinity();
    m.fluxError = std::nan("");
    m.noiseSigma = std::nan("");
    const QString text = measurementJsonMembers(m);
    // A bare NaN or Infinity token would make the document invalid JSON, so the raw text is
    // searched case-insensitively before it is parsed.
    EXPECT_FALSE(text.contains(u"nan", Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"inf", Qt::CaseInsensitive)) << text.toStdString();
    const QJsonObject object = parsedObject(m);
    for (const char* key : {"flux", "fluxError", "extreme", "extremeWavelength"}) {
        EXPECT_TRUE(object.value(QLatin1StringView(key)).isNull()) << key;
    }
    EXPECT_TRUE(object.value(u"noise").toObject().value(u"sigma").isNull());
}

TEST(MeasurementJson, TheContinuumNamesItsModeAndOnlySidebandsListWindows) {
    const struct {
        ContinuumMode mode;
        const char* expectedObject;
    } cases[] = {
        {ContinuumMode::ends, R"({"mode":"ends","c0":2,"c1":0.5,"pivot":15,"windows":[]})"},
        {ContinuumMode::normalised, R"({"mode":"normalised","c0":2,"c1":0.5,"pivot":15,"windows":[]})"},
        {ContinuumMode::sidebands, R"({"mode":"sidebands","c0":2,"c1":0.5,"pivot":15,"windows":[[0,5]]})"},
    };
    for (const auto& c : cases) {
        LineMeasurement m;
        m.settings.range = Interval{10.0, 20.0};
        m.settings.continuumMode = c.mode;
        // Windows kept from an earlier sideband choice describe nothing the other modes used.
        m.settings.sidebandWindows = {Interval{0.0, 5.0}};
        m.continuum = ContinuumLine{2.0, 0.5, 15.0};
        const QString text = measurementJsonMembers(m);
        // The search includes the trailing comma, so the whole continuum object must match
        // exactly. The ends and normalised modes write an empty windows array even though the
        // settings hold a window.
        EXPECT_TRUE(text.contains(u"\"continuum\":" + QString::fromUtf8(c.expectedObject) + u','))
            << text.toStdString();
    }
}

// The flags are set in the order fit, continuum, gap, unresolved, but are written gap, continuum,
// unresolved, fit. endsWith also shows that flags is the last key.
TEST(MeasurementJson, FlagsAreNamedInTheirFixedOrder) {
    LineMeasurement m;
    m.flags.set(MeasurementFlag::fit);
    m.flags.set(MeasurementFlag::continuum);
    m.flags.set(MeasurementFlag::gap);
    m.flags.set(MeasurementFlag::unresolved);
    EXPECT_TRUE(
        measurementJsonMembers(m).endsWith(u"\"flags\":[\"gap\",\"continuum\",\"unresolved\",\"fit\"]"));
}

// Each number must read back to exactly the same double, by a strict parser and by Qt's.
TEST(MeasurementJson, NumbersReadBackToTheSameDouble) {
    // The values include 0.1 + 0.2, which needs 17 significant digits, negative zero, the smallest
    // subnormal, the smallest normal, both extremes of the range, a value one step above 6563, and
    // large integers beyond exact double spacing.
    const double values[] = {0.1 + 0.2,
                             1.0 / 3.0,
                             6562.801,
                             -0.0,
                             5e-324,
                             2.2250738585072014e-308,
                             std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max(),
                             std::nextafter(6563.0, 7000.0),
                             299792.458,
                             1e21,
                             123456789012345680.0};
    for (const double value : values) {
        const QString text = measurementNumberText(value);
        const QByteArray bytes = text.toLatin1();
        char* end = nullptr;
        const double readBack = std::strtod(bytes.constData(), &end);
        // The end pointer must reach the end of the text, so strtod used every character and no
        // extra characters were written.
        EXPECT_EQ(end, bytes.constData() + bytes.size()) << bytes.constData();
        // Comparing bit patterns tells -0.0 from 0.0, which == would count as equal.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(readBack), std::bit_cast<std::uint64_t>(value))
            << bytes.constData();
        const QJsonDocument document = QJsonDocument::fromJson("[" + bytes + "]");
        EXPECT_EQ(document.array().at(0).toDouble(), value) << bytes.constData();
    }
    EXPECT_EQ(measurementNumberText(std::nullopt), QStringLiteral("null"));
    // 0.1 must come out as the shortest text that reads back to it, not as the full 17 digits.
    EXPECT_EQ(measurementNumberText(0.1), QStringLiteral("0.1")) << "the shortest form, not 17 digits";
}

} // namespace
