// Reading a measurement back from the JSON members the command line and sessions write: what is
// measured on real lines comes back equal, except the two values those members leave out.

#include "LineSpectra.h"

#include "measure/MeasurementJson.h"
#include "measure/MeasurementJsonReading.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace halvane {
namespace {

using namespace line_spectra;

// Wraps the comma-separated members from measurementJsonMembers in braces to make one whole
// object, parses it with Qt, and passes that object to measurementFromJson. If the text fails to
// parse, QJsonDocument gives an empty object, and that empty object is what gets read.
std::optional<LineMeasurement> readBack(const LineMeasurement& measurement) {
    const QString text = u'{' + measurementJsonMembers(measurement) + u'}';
    return measurementFromJson(QJsonDocument::fromJson(text.toUtf8()).object());
}

// One parameter row: continuum mode, sideband windows, an optional typed rest wavelength and the
// line depth. The cases use a positive depth for absorption lines and a negative depth for
// emission lines.
struct MeasuredCase {
    const char* name;
    ContinuumMode mode;
    std::vector<Interval> windows;
    std::optional<double> typedRest;
    double depth;
};

class MeasurementJsonReadBack : public testing::TestWithParam<MeasuredCase> {};

TEST_P(MeasurementJsonReadBack, GivesTheMeasurementWithoutTypedRestAndMomentSigma) {
    const MeasuredCase& c = GetParam();
    // Noise keeps every uncertainty defined; the samples are a Gaussian line on a flat continuum.
    std::vector<DataPoint> samples =
        sampled(grid(6500.0, 6625.0, 0.25, 0.3), gaussianLine(6562.8, 1.5, c.depth));
    // The ripple depends only on the index times 1.7, so every run measures exactly the same
    // samples.
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i].intensity += 0.01 * std::sin(static_cast<double>(i) * 1.7);
    }
    // One sample is set to NaN, so the measurement has to handle a point it cannot use. Its sample
    // counts then become part of what is compared.
    samples[200].intensity = std::nan("");
    LineMeasurementSettings settings;
    settings.range = {6550.0, 6575.5};
    settings.continuumMode = c.mode;
    settings.sidebandWindows = c.windows;
    settings.restWavelength = c.typedRest;
    const Result<LineMeasurement, MeasurementError> measured =
        measureLine(samples, settings, std::vector{6562.801});
    ASSERT_TRUE(measured) << measured.error().message.toStdString();

    const std::optional<LineMeasurement> read = readBack(*measured);

    ASSERT_TRUE(read.has_value());
    // The JSON members carry neither the typed rest wavelength nor momentSigma, so the read-back
    // leaves both empty. The expected copy drops them, and every other field must then match
    // exactly.
    LineMeasurement expected = *measured;
    expected.settings.restWavelength.reset();
    expected.momentSigma.reset();
    EXPECT_EQ(*read, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MeasurementJsonReadBack,
    testing::Values(MeasuredCase{"absorptionEnds", ContinuumMode::ends, {}, std::nullopt, 0.6},
                    MeasuredCase{"emissionTwoSidebands",
                                 ContinuumMode::sidebands,
                                 {{6505.0, 6540.0}, {6585.0, 6620.0}},
                                 6562.801,
                                 -3.0},
                    MeasuredCase{
                        "oneSideband", ContinuumMode::sidebands, {{6585.0, 6620.0}}, std::nullopt, 0.4},
                    MeasuredCase{"normalised", ContinuumMode::normalised, {}, 6563.0, 0.8}),
    [](const testing::TestParamInfo<MeasuredCase>& info) { return std::string(info.param.name); });

// Each string is a one-member object that parses as valid JSON, so any refusal comes from
// measurementFromJson and not from the parser. Examples: a reversed range, a string bound, a null
// flux, a negative count, an unknown mode, three windows, a one-bound window, an unknown noise
// source and a numeric flag.
TEST(MeasurementJsonReading, RefusesWhatNoMeasurementWrites) {
    const char* const refused[] = {
        R"({"range":[2,1]})",
        R"({"range":[1,"2"]})",
        R"({"flux":null})",
        R"({"validSamples":-3})",
        R"({"continuum":{"mode":"spline"}})",
        R"({"continuum":{"mode":"sidebands","windows":[[1,2],[3,4],[5,6]]}})",
        R"({"continuum":{"mode":"sidebands","windows":[[1]]}})",
        R"({"gaussian":{"flux":null}})",
        R"({"noise":{"source":"poisson"}})",
        R"({"flags":[3]})",
    };
    for (const char* json : refused) {
        const QJsonObject object = QJsonDocument::fromJson(json).object();
        // Without this guard, a string that failed to parse would give an empty object, and that
        // object would be refused for the wrong reason.
        ASSERT_FALSE(object.isEmpty()) << json;
        EXPECT_FALSE(measurementFromJson(object).has_value()) << json;
    }
}

} // namespace
} // namespace halvane
