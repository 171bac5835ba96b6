/*
 * Checks the legend placement helpers. cornerRect insets a box of a given size into one corner of
 * an area, and leastCoveredCorner picks the corner whose count of covered points is lowest.
 * countPointsInBox and countSamplesInBox count data inside a box; the second reads stored samples
 * through a linear SeriesPlotMapping. Random trials compare both counts against a plain scan of
 * every point.
 */
#include "plot/LegendCorner.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace halvane;

TEST(LegendCorner, BoxesSitInsetInTheirCorners) {
    const QRectF area(100, 50, 800, 600);
    const QSizeF size(120, 40);
    // Right edge: 100 + 800 - 10 - 120 = 770; top: 50 + 10 = 60; bottom: 650 - 10 - 40 = 600.
    EXPECT_EQ(cornerRect(area, size, 10, PlotCorner::topRight), QRectF(770, 60, 120, 40));
    EXPECT_EQ(cornerRect(area, size, 10, PlotCorner::topLeft), QRectF(110, 60, 120, 40));
    EXPECT_EQ(cornerRect(area, size, 10, PlotCorner::bottomRight), QRectF(770, 600, 120, 40));
    EXPECT_EQ(cornerRect(area, size, 10, PlotCorner::bottomLeft), QRectF(110, 600, 120, 40));
}

TEST(LegendCorner, FewestCoveredPointsWinTiesKeepTheUpperRight) {
    // On a tie the earlier corner in this order wins, so equal counts of 3 pick the bottom right
    // and all zeros pick the top right.
    const struct {
        std::array<std::size_t, 4> covered; // top right, top left, bottom right, bottom left
        PlotCorner expected;
    } cases[] = {
        {{0, 0, 0, 0}, PlotCorner::topRight},       {{5, 0, 0, 0}, PlotCorner::topLeft},
        {{5, 4, 3, 3}, PlotCorner::bottomRight},    {{5, 4, 3, 2}, PlotCorner::bottomLeft},
        {{1, 900, 900, 900}, PlotCorner::topRight},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(leastCoveredCorner(c.covered), c.expected)
            << c.covered[0] << " " << c.covered[1] << " " << c.covered[2] << " " << c.covered[3];
    }
}

TEST(LegendCorner, CountsMatchAPlainScan) {
    // Seeded random lines, ascending in x, against a scan of every point.
    std::mt19937 random(20261217);
    std::uniform_real_distribution<double> step(0.0, 2.0);
    std::normal_distribution<double> noise(0.0, 1.0);
    for (int trial = 0; trial < 40; ++trial) {
        std::vector<DataPoint> samples;
        double wavelength = 4000.0;
        for (int i = 0; i < 2000; ++i) {
            wavelength += step(random);
            samples.push_back({wavelength, noise(random)});
        }
        // Fields run x per wavelength, x offset, y per intensity and y offset; every fifth trial
        // uses a negative y scale, which flips the y order.
        const SeriesPlotMapping mapping{1.0 + trial % 3, trial * 7.0 - 100.0, trial % 5 == 0 ? -2.0 : 0.5,
                                        trial * 0.1};
        std::vector<PlotPoint> points;
        for (const DataPoint& s : samples) {
            points.push_back({s.wavelength * mapping.xPerWavelength + mapping.xOffset,
                              s.intensity * mapping.yPerIntensity + mapping.yOffset});
        }
        // The box's left edge may fall up to 50 beyond either end of the data, so some boxes catch
        // few or no points.
        std::uniform_real_distribution<double> xAt(points.front().x - 50.0, points.back().x + 50.0);
        const double x0 = xAt(random);
        const double y0 = noise(random);
        const Interval xRange{x0, x0 + 400.0};
        const Interval yRange{y0, y0 + 1.0};
        std::size_t expected = 0;
        for (const PlotPoint& p : points) {
            expected +=
                (p.x >= xRange.lo && p.x <= xRange.hi && p.y >= yRange.lo && p.y <= yRange.hi) ? 1 : 0;
        }
        EXPECT_EQ(countPointsInBox(points, xRange, yRange), expected) << "trial " << trial;
        // Taking the box back through the mapping may move an edge by a rounding step.
        const auto counted = static_cast<double>(countSamplesInBox(samples, mapping, xRange, yRange));
        EXPECT_NEAR(counted, static_cast<double>(expected), 1.0) << "trial " << trial;
    }
}

TEST(LegendCorner, AFlatMappingCountsTheWholeXRangeOrNothing) {
    const std::vector<DataPoint> samples{{1.0, 5.0}, {2.0, -3.0}, {3.0, 8.0}, {4.0, 0.0}};
    // A y scale of 0 puts every sample at y 0.5, so the count is the samples at x 2 and 3 when 0.5
    // lies in the y range, and zero when it does not.
    const SeriesPlotMapping flat{1.0, 0.0, 0.0, 0.5};
    EXPECT_EQ(countSamplesInBox(samples, flat, {1.5, 3.5}, {0.0, 1.0}), 2U);
    EXPECT_EQ(countSamplesInBox(samples, flat, {1.5, 3.5}, {0.6, 1.0}), 0U);
}
