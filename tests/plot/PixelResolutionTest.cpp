/*
 * Tests roundedToPixelResolution, which rounds each end of an x window to the decimal step that
 * one pixel can resolve. That step is the largest power of ten not above the units per pixel: 0.12
 * gives 0.1, 0.012 gives 0.01, 3.4 gives 1 and 12 gives 10. The window is returned unchanged when
 * the pixel width is not a positive finite number, or when rounding would leave nothing.
 */
#include "plot/PixelResolution.h"

#include <gtest/gtest.h>

#include <limits>

using namespace halvane;

namespace {

// Each end rounds to the nearest multiple of the step, not outward: 6527.26 becomes 6527.3 and
// 7388 becomes 7390.
TEST(PixelResolution, RoundsEachEndToTheStepOnePixelResolves) {
    const struct {
        const char* name;
        Interval window;
        double unitsPerPixel;
        Interval expected;
    } cases[] = {
        // 120 Å over 1000 pixels: 0.12 Å a pixel resolves tenths.
        {"tenths", {6527.260363, 6543.585652}, 0.12, {6527.3, 6543.6}},
        {"a pixel exactly a tenth", {6527.26, 6543.55}, 0.1, {6527.3, 6543.6}},
        {"hundredths", {6562.80449, 6563.9171}, 0.012, {6562.80, 6563.92}},
        {"whole ångströms", {6527.26, 6543.58}, 3.4, {6527.0, 6544.0}},
        {"tens", {4212.0, 7388.0}, 12.0, {4210.0, 7390.0}},
        {"velocities about zero", {-35.46, 18.52}, 0.5, {-35.5, 18.5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Interval rounded = roundedToPixelResolution(c.window, c.unitsPerPixel);
        // The nearest doubles to the decimals: the text written from them is the short one.
        EXPECT_EQ(rounded.lo, c.expected.lo);
        EXPECT_EQ(rounded.hi, c.expected.hi);
    }
}

TEST(PixelResolution, KeepsTheWindowWhenRoundingCannot) {
    // With a step of 1, both ends round to 6527, which would empty the window.
    const Interval narrow{6527.26, 6527.31};
    const struct {
        const char* name;
        double unitsPerPixel;
    } cases[] = {
        {"rounding would empty it", 1.0},
        {"no pixel width", 0.0},
        {"negative width", -0.1},
        {"not a number", std::numeric_limits<double>::quiet_NaN()},
        {"infinite width", std::numeric_limits<double>::infinity()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(roundedToPixelResolution(narrow, c.unitsPerPixel), narrow);
    }
}

} // namespace
