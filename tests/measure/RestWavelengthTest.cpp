// λ0, z and cz of a measured line.

#include "measure/LineMeasurement.h"

#include "LineSpectra.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace halvane;
using namespace halvane::line_spectra;

namespace {

// One row: the typed rest wavelength, the catalogue, and the rest wavelength expected to be
// chosen.
struct RestCase {
    std::string name;
    std::optional<double> typed;
    std::vector<double> catalogue;
    std::optional<double> rest; ///< the λ0 expected, absent when none applies
};

class RestWavelengthTest : public ::testing::TestWithParam<RestCase> {};

// A symmetric V at 6570 Å (corners on samples): x_c = 6570 exactly, so z = 6570/λ0 − 1 and
// cz = 299792.458 km/s · z; only rounding is left.
TEST_P(RestWavelengthTest, ChoosesTheRestWavelengthAndShiftsByIt) {
    const RestCase& row = GetParam();
    LineMeasurementSettings settings;
    settings.range = {6560.0, 6580.0};
    settings.restWavelength = row.typed;
    const auto result = measureLine(sampled(grid(6550.0, 6590.0, 0.2), vLine(6566.0, 6570.0, 6574.0, 0.6)),
                                    settings, row.catalogue);
    ASSERT_TRUE(result.hasValue());
    ASSERT_TRUE(result->centroid.has_value());
    EXPECT_NEAR(*result->centroid, 6570.0, 1e-9);
    EXPECT_EQ(result->rest, row.rest);
    // Without a rest wavelength there is nothing to shift by, so z and cz must stay empty.
    if (!row.rest) {
        EXPECT_FALSE(result->z.has_value());
        EXPECT_FALSE(result->czKmS.has_value());
        return;
    }
    // For example, with rest 6562.8 Å: z = 6570/6562.8 − 1 ≈ 0.0010971, and cz ≈ 328.9 km/s.
    const double z = 6570.0 / *row.rest - 1.0;
    ASSERT_TRUE(result->z && result->czKmS);
    EXPECT_NEAR(*result->z, z, 1e-12);
    EXPECT_NEAR(*result->czKmS, 299792.458 * z, 1e-7);
}

// The centroid is 6570. Catalogue distances in nearestInCatalogue are 70, 7, 2.5 and 2, so 6568 is
// chosen. In the equally-near case, 6573 and 6567 both lie 3 away, and the shorter wavelength
// wins. Catalogue lines outside 6560–6580 are ignored, whereas a typed value is used wherever it
// lies. A typed value of 0 is passed over in favour of the catalogue.
INSTANTIATE_TEST_SUITE_P(
    Rest, RestWavelengthTest,
    ::testing::Values(RestCase{"typedWins", 6562.8, {6563.0, 6569.0}, 6562.8},
                      RestCase{"typedOutsideTheRangeStillWins", 6000.0, {6569.0}, 6000.0},
                      RestCase{"nearestInCatalogue", std::nullopt, {6500.0, 6563.0, 6572.5, 6568.0}, 6568.0},
                      RestCase{"nearestLiesAbove", std::nullopt, {6563.0, 6571.0}, 6571.0},
                      RestCase{"equallyNearTakesTheShorter", std::nullopt, {6573.0, 6567.0}, 6567.0},
                      RestCase{"catalogueOutsideTheRange", std::nullopt, {6550.0, 6585.0}, std::nullopt},
                      RestCase{"noCatalogue", std::nullopt, {}, std::nullopt},
                      RestCase{"typedNotPositive", 0.0, {6565.0}, 6565.0}),
    [](const ::testing::TestParamInfo<RestCase>& info) { return info.param.name; });

} // namespace
