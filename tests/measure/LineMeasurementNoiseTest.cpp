// The propagated uncertainties against the scatter of many noisy realisations, and noise-free data.

#include "measure/LineMeasurement.h"

#include "LineSpectra.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>

using namespace halvane;
using namespace halvane::line_spectra;

namespace {

// One quantity of a measurement with its predicted error.
struct Quantity {
    std::string name;
    std::function<std::optional<double>(const LineMeasurement&)> value;
    std::function<std::optional<double>(const LineMeasurement&)> error;
};

std::function<std::optional<double>(const LineMeasurement&)> fitValue(double GaussianLineFit::*member) {
    return [member](const LineMeasurement& m) {
        return m.gaussian ? std::optional<double>((*m.gaussian).*member) : std::nullopt;
    };
}

std::vector<Quantity> measuredQuantities() {
    return {
        {"flux", [](const LineMeasurement& m) { return std::optional<double>(m.flux); },
         [](const LineMeasurement& m) { return m.fluxError; }},
        {"equivalentWidth", [](const LineMeasurement& m) { return m.equivalentWidth; },
         [](const LineMeasurement& m) { return m.equivalentWidthError; }},
        {"centroid", [](const LineMeasurement& m) { return m.centroid; },
         [](const LineMeasurement& m) { return m.centroidError; }},
        {"fit centre", fitValue(&GaussianLineFit::centre), fitValue(&GaussianLineFit::centreError)},
        {"fit sigma", fitValue(&GaussianLineFit::sigma), fitValue(&GaussianLineFit::sigmaError)},
        {"fit amplitude", fitValue(&GaussianLineFit::amplitude), fitValue(&GaussianLineFit::amplitudeError)},
        {"fit flux", fitValue(&GaussianLineFit::flux), fitValue(&GaussianLineFit::fluxError)},
        {"fit equivalentWidth",
         [](const LineMeasurement& m) { return m.gaussian ? m.gaussian->equivalentWidth : std::nullopt; },
         [](const LineMeasurement& m) {
             return m.gaussian ? m.gaussian->equivalentWidthError : std::nullopt;
         }},
    };
}

struct RunningMoments {
    double count = 0.0;
    double sum = 0.0;
    double squares = 0.0;
    void add(double value) {
        count += 1.0;
        sum += value;
        squares += value * value;
    }
    double mean() const { return sum / count; }
    double deviation() const { return std::sqrt((squares - sum * sum / count) / (count - 1.0)); }
};

struct NoiseCase {
    std::string name;
    ContinuumMode mode;
};

class PropagatedErrorTest : public ::testing::TestWithParam<NoiseCase> {};

// A Gaussian absorption (depth 0.4, s = 2 Å, every 0.1 Å) on C = 1 with white noise σ = 0.02, measured
// 400 times with different seeds. Each predicted error, averaged, must match the scatter of its value
// within 15 %: the scatter's own relative spread is 1/√(2·399) = 3.5 %, the noise estimate's bias from
// the line's curvature (2h)²·|r''| ≈ 0.0016 against √6·σ ≈ 0.05 is under 0.1 %, and the linearised
// ratios (W, x_c) are off by terms of order (σ_F/F)² ≈ 1e-3. The fit's own covariance is scaled by its
// reduced χ², which with `ends` also holds part of the continuum's error (an offset the Gaussian cannot
// follow), so the fit's errors there lean high by up to about 10 %.
TEST_P(PropagatedErrorTest, MatchesTheScatterOfNoisyRealisations) {
    const NoiseCase& row = GetParam();
    const std::vector<double> positions = grid(4975.0, 5025.0, 0.1);
    const auto shape = gaussianLine(5000.0, 2.0, 0.4);
    LineMeasurementSettings settings;
    settings.range = {4988.0, 5012.0};
    settings.continuumMode = row.mode;
    settings.sidebandWindows = {{4980.0, 4988.0}, {5012.0, 5020.0}};

    const std::vector<Quantity> quantities = measuredQuantities();
    std::vector<RunningMoments> values(quantities.size());
    std::vector<RunningMoments> errors(quantities.size());
    std::mt19937_64 random(2024);
    std::normal_distribution<double> noise(0.0, 0.02);
    for (int realisation = 0; realisation < 400; ++realisation) {
        std::vector<DataPoint> points = sampled(positions, shape);
        for (DataPoint& point : points) {
            point.intensity += noise(random);
        }
        const auto result = measureLine(points, settings);
        ASSERT_TRUE(result.hasValue());
        for (std::size_t q = 0; q < quantities.size(); ++q) {
            const std::optional<double> value = quantities[q].value(*result);
            const std::optional<double> error = quantities[q].error(*result);
            ASSERT_TRUE(value && error) << quantities[q].name;
            values[q].add(*value);
            errors[q].add(*error);
        }
    }
    for (std::size_t q = 0; q < quantities.size(); ++q) {
        const double predicted = errors[q].mean();
        const double scatter = values[q].deviation();
        EXPECT_NEAR(predicted / scatter, 1.0, 0.15)
            << quantities[q].name << ": predicted " << predicted << ", scatter " << scatter;
    }
}

INSTANTIATE_TEST_SUITE_P(Noise, PropagatedErrorTest,
                         ::testing::Values(NoiseCase{"ends", ContinuumMode::ends},
                                           NoiseCase{"sidebands", ContinuumMode::sidebands}),
                         [](const ::testing::TestParamInfo<NoiseCase>& info) { return info.param.name; });

// Every number a measurement holds, to check none is NaN or infinite.
std::vector<std::pair<std::string, std::optional<double>>> everyNumber(const LineMeasurement& m) {
    std::vector<std::pair<std::string, std::optional<double>>> numbers = {
        {"c0", m.continuum.c0},
        {"c1", m.continuum.c1},
        {"flux", m.flux},
        {"fluxError", m.fluxError},
        {"equivalentWidth", m.equivalentWidth},
        {"equivalentWidthError", m.equivalentWidthError},
        {"centroid", m.centroid},
        {"centroidError", m.centroidError},
        {"momentSigma", m.momentSigma},
        {"momentFWHM", m.momentFWHM},
        {"fwhm", m.fwhm},
        {"extreme", m.extreme},
        {"extremeWavelength", m.extremeWavelength},
        {"continuumAtCentroid", m.continuumAtCentroid},
        {"derSNR", m.derSNR},
        {"rest", m.rest},
        {"z", m.z},
        {"czKmS", m.czKmS},
        {"noiseSigma", m.noiseSigma},
    };
    if (m.gaussian) {
        const GaussianLineFit& g = *m.gaussian;
        for (const auto& [name, value] :
             std::vector<std::pair<std::string, double>>{{"fit centre", g.centre},
                                                         {"fit centreError", g.centreError},
                                                         {"fit sigma", g.sigma},
                                                         {"fit sigmaError", g.sigmaError},
                                                         {"fit fwhm", g.fwhm},
                                                         {"fit fwhmError", g.fwhmError},
                                                         {"fit amplitude", g.amplitude},
                                                         {"fit amplitudeError", g.amplitudeError},
                                                         {"fit flux", g.flux},
                                                         {"fit fluxError", g.fluxError}}) {
            numbers.emplace_back(name, value);
        }
        numbers.emplace_back("fit equivalentWidth", g.equivalentWidth);
        numbers.emplace_back("fit equivalentWidthError", g.equivalentWidthError);
        numbers.emplace_back("fit reducedChiSquare", g.reducedChiSquare);
    }
    return numbers;
}

struct NoiseFreeCase {
    std::string name;
    std::function<double(double)> shape;
    ContinuumMode mode;
};

class NoiseFreeTest : public ::testing::TestWithParam<NoiseFreeCase> {};

// Without noise the estimate is zero (a V on an even grid has no curvature away from its three corners,
// so DER_SNR's median term is 0; flat sidebands have no scatter): every uncertainty is then exactly
// zero, present, and nothing is NaN.
TEST_P(NoiseFreeTest, GivesZeroUncertaintiesAndNoNaN) {
    const NoiseFreeCase& row = GetParam();
    LineMeasurementSettings settings;
    settings.range = {4985.0, 5015.0};
    settings.continuumMode = row.mode;
    settings.sidebandWindows = {{4975.0, 4985.0}, {5015.0, 5025.0}};
    settings.restWavelength = 4999.0;
    const auto result = measureLine(sampled(grid(4970.0, 5030.0, 0.2), row.shape), settings);
    ASSERT_TRUE(result.hasValue());
    EXPECT_EQ(result->noiseSigma, 0.0);
    for (const auto& [name, value] : everyNumber(*result)) {
        if (value) {
            EXPECT_TRUE(std::isfinite(*value)) << name;
        }
    }
    // An error is given exactly where its value is (a flat spectrum has no centroid), and is zero.
    const std::vector<std::pair<std::optional<double>, std::optional<double>>> valuesWithErrors = {
        {result->flux, result->fluxError},
        {result->equivalentWidth, result->equivalentWidthError},
        {result->centroid, result->centroidError}};
    for (const auto& [value, error] : valuesWithErrors) {
        ASSERT_EQ(error.has_value(), value.has_value());
        if (error) {
            EXPECT_EQ(*error, 0.0);
        }
    }
    if (result->gaussian) {
        const GaussianLineFit& fit = *result->gaussian;
        for (double error :
             {fit.centreError, fit.sigmaError, fit.fwhmError, fit.amplitudeError, fit.fluxError}) {
            EXPECT_EQ(error, 0.0);
        }
        EXPECT_EQ(fit.equivalentWidthError, std::optional<double>(0.0));
    }
}

INSTANTIATE_TEST_SUITE_P(
    NoiseFree, NoiseFreeTest,
    ::testing::Values(
        NoiseFreeCase{"triangleEnds", vLine(4996.0, 5000.0, 5004.0, 0.5), ContinuumMode::ends},
        NoiseFreeCase{"triangleNormalised", vLine(4996.0, 5000.0, 5004.0, 0.5), ContinuumMode::normalised},
        NoiseFreeCase{"gaussianFlatSidebands", gaussianLine(5000.0, 1.5, 0.5), ContinuumMode::sidebands},
        NoiseFreeCase{"flatSpectrum", [](double) { return 2.0; }, ContinuumMode::ends}),
    [](const ::testing::TestParamInfo<NoiseFreeCase>& info) { return info.param.name; });

} // namespace
