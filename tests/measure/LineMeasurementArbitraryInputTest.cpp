// measureLine on seeded random input — masked and non-finite samples, ties, any order, ranges and
// windows anywhere — must refuse with one of its messages or return finite values only.

#include "measure/LineMeasurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace halvane;

namespace {

// An absent value passes; only a value that is present must be finite.
bool isFinite(const std::optional<double>& value) {
    return !value || std::isfinite(*value);
}

// An absent error passes; a present one must be finite and not negative, so a NaN error fails
// here.
bool isNonNegative(const std::optional<double>& error) {
    return !error || (std::isfinite(*error) && *error >= 0.0);
}

TEST(LineMeasurement, ArbitraryInputGivesAMessageOrFiniteValues) {
    // Any refusal must carry one of these five messages word for word, so a new or reworded
    // message in measureLine fails the trial that reaches it.
    const QStringList messages = {QStringLiteral("The line range is empty."),
                                  QStringLiteral("The line range reaches beyond the data."),
                                  QStringLiteral("The line range holds fewer than 3 valid samples."),
                                  QStringLiteral("Set a continuum window outside the line range."),
                                  QStringLiteral("The continuum windows hold no valid samples.")};
    // The fixed seed makes all 3000 trials repeat exactly, so the trial number printed by
    // SCOPED_TRACE is enough to replay a failure.
    std::mt19937_64 random(99);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // Positions on a coarse grid make ties and ranges that end exactly on samples common.
    auto position = [&] { return std::round(unit(random) * 400.0) / 4.0; };
    // Within the first roll, below 0.05 gives NaN, 0.05 to 0.06 gives +∞, 0.06 to 0.07 gives −∞
    // and 0.07 to 0.1 gives exactly 0. Otherwise (u − 0.3)·10^k with integer k from −3 to 3 is
    // returned, so about 70 % of those values are positive and magnitudes span six decades, e.g. u
    // = 0.8, k = 2 gives 50.
    auto intensity = [&] {
        const double roll = unit(random);
        if (roll < 0.05) {
            return nan;
        }
        if (roll < 0.07) {
            return roll < 0.06 ? infinity : -infinity;
        }
        if (roll < 0.1) {
            return 0.0;
        }
        return (unit(random) - 0.3) * std::pow(10.0, std::round(unit(random) * 6.0 - 3.0));
    };
    int measured = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        std::vector<DataPoint> samples;
        // Counts run from 0 to 59, so empty and nearly empty inputs are drawn.
        const int count = static_cast<int>(unit(random) * 60.0);
        for (int i = 0; i < count; ++i) {
            const double roll = unit(random);
            // The same roll picks NaN below 0.03 and +∞ from 0.03 to 0.05, so about 5 % of
            // wavelengths are not finite.
            samples.push_back({roll < 0.03 ? nan : (roll < 0.05 ? infinity : position()), intensity()});
        }
        LineMeasurementSettings settings;
        // Both ends are drawn independently, so reversed and zero-width ranges occur as well as
        // valid ones.
        settings.range = {position(), position()};
        settings.continuumMode = static_cast<ContinuumMode>(trial % 3);
        // Between 0 and 3 windows, placed anywhere, including inside or across the line range.
        for (int w = 0; w < trial % 4; ++w) {
            settings.sidebandWindows.push_back({position(), position()});
        }
        if (trial % 5 == 0) {
            settings.restWavelength = position();
        }
        // The catalogue always holds a NaN entry, so no result may pick up a non-finite value from
        // it.
        const std::vector<double> catalogue = {position(), position(), nan};
        const auto result = measureLine(samples, settings, catalogue);
        SCOPED_TRACE(::testing::Message() << "trial " << trial);
        if (!result) {
            EXPECT_TRUE(messages.contains(result.error().message)) << result.error().message.toStdString();
            continue;
        }
        ++measured;
        const LineMeasurement& m = *result;
        EXPECT_TRUE(std::isfinite(m.flux) && std::isfinite(m.extreme) && std::isfinite(m.extremeWavelength));
        EXPECT_TRUE(std::isfinite(m.continuum.c0) && std::isfinite(m.continuum.c1));
        EXPECT_TRUE(isNonNegative(m.noiseSigma));
        EXPECT_TRUE(isNonNegative(m.fluxError) && isNonNegative(m.equivalentWidthError) &&
                    isNonNegative(m.centroidError));
        EXPECT_TRUE(isFinite(m.equivalentWidth) && isFinite(m.centroid) && isFinite(m.momentSigma) &&
                    isFinite(m.momentFWHM) && isFinite(m.fwhm) && isFinite(m.continuumAtCentroid) &&
                    isFinite(m.derSNR) && isFinite(m.rest) && isFinite(m.z) && isFinite(m.czKmS));
        // A Gaussian is present exactly when the fit flag is absent, on every measured trial.
        EXPECT_EQ(m.gaussian.has_value(), !m.flags.has(MeasurementFlag::fit));
        if (m.gaussian) {
            const GaussianLineFit& g = *m.gaussian;
            EXPECT_TRUE(std::isfinite(g.centre) && std::isfinite(g.sigma) && std::isfinite(g.amplitude) &&
                        std::isfinite(g.flux) && std::isfinite(g.fwhm));
            EXPECT_TRUE(isNonNegative(g.centreError) && isNonNegative(g.sigmaError) &&
                        isNonNegative(g.amplitudeError) && isNonNegative(g.fluxError) &&
                        isNonNegative(g.fwhmError) && isNonNegative(g.equivalentWidthError));
            // A fitted centre must lie strictly inside the range, even on these arbitrary inputs.
            EXPECT_TRUE(settings.range.lo < g.centre && g.centre < settings.range.hi);
        }
    }
    // The generator must reach the measuring path often enough to mean something.
    EXPECT_GT(measured, 300);
}

} // namespace
