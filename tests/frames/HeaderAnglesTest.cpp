// Angles and numbers as headers write them: sexagesimal hours or degrees, or decimal degrees.

#include "frames/HeaderAngles.h"

#include <gtest/gtest.h>

namespace halvane {
namespace {

constexpr double tolerance = 1e-10; // degrees; the expectations below are exact sums of fractions

// Sexagesimal text is read as hours and multiplied by 15, so "12:30" is 12.5 h, or 187.5°. Plain
// decimals are read as degrees, and an exponent may be written with E or D.
TEST(HeaderAngles, RightAscensionsInHoursOrDegrees) {
    struct Case {
        const char* text;
        std::optional<double> degrees;
    };
    // Valid values lie in [0, 360): 24:00:00, 360.0 and a minus sign are rejected. So are minute
    // or second fields of 60, unit letters, empty text, nan and inf.
    const Case cases[] = {
        {"10:08:22.3", (10 + 8 / 60.0 + 22.3 / 3600) * 15},
        {"10 08 22.3", (10 + 8 / 60.0 + 22.3 / 3600) * 15},
        {" 00:00:00 ", 0.0},
        {"23:59:59.999", (23 + 59 / 60.0 + 59.999 / 3600) * 15},
        {"12:30", 187.5},
        {"152.0929", 152.0929},
        {"1.52E2", 152.0},
        {"1.52D2", 152.0},
        {"24:00:00", std::nullopt},
        {"360.0", std::nullopt},
        {"-01:00:00", std::nullopt},
        {"10:60:00", std::nullopt},
        {"10:08:60", std::nullopt},
        {"10h08m22s", std::nullopt},
        {"", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> degrees = rightAscensionDegrees(QString::fromUtf8(c.text));
        // Presence is compared first, so the value is dereferenced only when both the parsed and
        // the expected result hold one.
        ASSERT_EQ(degrees.has_value(), c.degrees.has_value());
        if (degrees) {
            EXPECT_NEAR(*degrees, *c.degrees, tolerance);
        }
    }
}

// The sign comes from the text rather than from the degree field, so "-00:30:00" gives -0.5 and
// not +0.5. The limit bounds the magnitude and includes the limit itself: "90" passes and
// "90.0001" fails. A limit of 360 admits longitudes such as -155:28:27.
TEST(HeaderAngles, SignedAnglesKeepTheSignOfAZeroDegreeField) {
    struct Case {
        const char* text;
        double limit;
        std::optional<double> degrees;
    };
    const Case cases[] = {
        {"+11:58:02", 90, 11 + 58 / 60.0 + 2 / 3600.0},
        {"-60:50:02", 90, -(60 + 50 / 60.0 + 2 / 3600.0)},
        {"-00:30:00", 90, -0.5},
        {"-00 30 00", 90, -0.5},
        {"+89:15:51", 90, 89 + 15 / 60.0 + 51 / 3600.0},
        {"-31.2733", 90, -31.2733},
        {"90", 90, 90.0},
        {"90.0001", 90, std::nullopt},
        {"+95:00:00", 90, std::nullopt},
        {"-155:28:27", 360, -(155 + 28 / 60.0 + 27 / 3600.0)},
        {"204.5", 360, 204.5},
        {"12:75:00", 90, std::nullopt},
        {"N31", 90, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> degrees = signedAngleDegrees(QString::fromUtf8(c.text), c.limit);
        ASSERT_EQ(degrees.has_value(), c.degrees.has_value());
        if (degrees) {
            EXPECT_NEAR(*degrees, *c.degrees, tolerance);
        }
    }
}

} // namespace
} // namespace halvane
