/*
 * Tests the plot's axis helpers. It covers x axis titles and tick strides for each mode, tick
 * values as stride multiples or as round steps, the number formats of labels and how they follow
 * the locale, and the greedy thinning of labels that collide. Each test passes plain values and
 * intervals to free functions and compares the results with literal expectations. The tables pin
 * down exact thresholds and edge cases: infinite, NaN, reversed and zero-width domains. No state
 * is shared between tests.
 */
#include "plot/AxisFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace halvane;

namespace {

// Non-finite bounds for the broken-input cases below, where every such domain is expected to give
// an empty result rather than a huge or undefined list.
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// One row of the wavelength stride table: the interval width and the strides it must select. The
// last field is false in every wavelength row and true in the velocity test.
struct StrideCase {
    double width;
    XAxisTickStrides expected;
};

} // namespace

TEST(AxisTitles, FollowTheMode) {
    EXPECT_EQ(xAxisTitle(PlotXAxisMode::wavelength()), QStringLiteral("Wavelength (\u00C5)"));
    EXPECT_EQ(xAxisTitle(PlotXAxisMode::velocity(6562.8, {-100, 100})), QStringLiteral("Velocity (km/s)"));
}

// Each threshold width is paired with a width just below it, so a boundary moved by one comparison
// shows up: 199.999 still gives 10/50, while 200.0 already gives 25/100.
TEST(XAxisTickStrides, WavelengthRowsSwitchExactlyAtTheirWidths) {
    const StrideCase cases[] = {
        {0.0, {10, 50, 10, false}},       {199.999, {10, 50, 10, false}}, {200.0, {25, 100, 100, false}},
        {499.9, {25, 100, 100, false}},   {500.0, {50, 200, 200, false}}, {999.0, {50, 200, 200, false}},
        {1000.0, {100, 500, 500, false}}, {1e6, {100, 500, 500, false}},
    };
    for (const StrideCase& c : cases) {
        // The width decides, not where the interval lies.
        EXPECT_EQ(xAxisTickStrides(PlotXAxisMode::wavelength(), {6000.0, 6000.0 + c.width}), c.expected)
            << "width " << c.width;
    }
}

// The velocity domain is centred on zero and ranges from 10 to 50000 km/s wide, yet all three
// widths expect the same strides, so in velocity mode the width plays no part.
TEST(XAxisTickStrides, VelocityIsAlwaysHundredAndFiveHundred) {
    for (const double width : {10.0, 300.0, 50000.0}) {
        EXPECT_EQ(xAxisTickStrides(PlotXAxisMode::velocity(5000.0, {-width / 2, width / 2}),
                                   {-width / 2, width / 2}),
                  (XAxisTickStrides{100, 500, 500, true}))
            << "width " << width;
    }
}

// Ticks are the multiples of the stride within lo..hi, ends included. 6540..6590 keeps both ends,
// while 6541..6589 drops them because neither is a multiple of 10.
TEST(TickValues, MultiplesInsideTheDomainEndsIncluded) {
    EXPECT_EQ(tickValues({6540.0, 6590.0}, 10.0), (std::vector<double>{6540, 6550, 6560, 6570, 6580, 6590}));
    EXPECT_EQ(tickValues({6541.0, 6589.0}, 10.0), (std::vector<double>{6550, 6560, 6570, 6580}));
    EXPECT_EQ(tickValues({-260.0, 240.0}, 100.0), (std::vector<double>{-200, -100, 0, 100, 200}));
    // 4001..4024 is narrower than the stride of 25 and contains no multiple, so the result is
    // empty rather than a rounded neighbour.
    EXPECT_EQ(tickValues({4001.0, 4024.0}, 25.0), (std::vector<double>{})) << "no multiple inside";
    EXPECT_EQ(tickValues({5000.0, 5000.0}, 25.0), (std::vector<double>{5000.0}))
        << "zero width on a multiple";
}

// -0.5..0.5 with stride 1 holds only zero. signbit checks that it is +0.0, because -0.0 compares
// equal to 0.0 and only the sign bit tells them apart.
TEST(TickValues, ZeroIsNeverNegative) {
    const std::vector<double> values = tickValues({-0.5, 0.5}, 1.0);
    ASSERT_EQ(values.size(), 1U);
    EXPECT_FALSE(std::signbit(values[0]));
}

// Infinite, NaN and reversed (hi < lo) domains must all yield an empty list, as must strides that
// are zero, negative or NaN.
TEST(TickValues, BrokenInputsGiveNoTicks) {
    const Interval broken[] = {
        {-infinity, infinity}, {0.0, infinity}, {notANumber, 10.0}, {5.0, notANumber}, {10.0, 0.0}};
    for (const Interval& domain : broken) {
        EXPECT_TRUE(tickValues(domain, 10.0).empty()) << domain.lo << ".." << domain.hi;
    }
    EXPECT_TRUE(tickValues({0.0, 100.0}, 0.0).empty()) << "zero stride";
    EXPECT_TRUE(tickValues({0.0, 100.0}, -10.0).empty()) << "negative stride";
    EXPECT_TRUE(tickValues({0.0, 100.0}, notANumber).empty()) << "stride not a number";
}

// A span of about 3.01e14 with stride 100 would hold some 3e12 multiples. The test only asks for a
// non-empty list of at most maxTickCount values, each inside the domain and an exact multiple of
// 100.
TEST(TickValues, HugeDomainIsCappedAndStaysOnMultiples) {
    const double lo = -1.0e12;
    const double hi = 3.0e14;
    const std::vector<double> values = tickValues({lo, hi}, 100.0);
    ASSERT_FALSE(values.empty());
    EXPECT_LE(values.size(), static_cast<std::size_t>(maxTickCount));
    for (const double value : values) {
        ASSERT_GE(value, lo);
        ASSERT_LE(value, hi);
        ASSERT_EQ(std::fmod(value, 100.0), 0.0) << value;
    }
    // Values far beyond exact integer precision still finish quickly and stay bounded.
    EXPECT_LE(tickValues({1e300, 1.5e300}, 100.0).size(), static_cast<std::size_t>(maxTickCount));
    // Twice 1.7e308 exceeds the largest double, so the span hi - lo overflows to infinity; the
    // call must still return a bounded list.
    EXPECT_LE(tickValues({-1.7e308, 1.7e308}, 10.0).size(), static_cast<std::size_t>(maxTickCount));
}

// With the default of about six ticks, 0..1 steps by 0.2. The fourth value is pinned as
// 0.6000000000000001, the double that 3 * 0.2 gives. The loop then requires 4 to 11 strictly
// ascending values inside each domain.
TEST(NiceTickValues, AboutSixRoundValues) {
    EXPECT_EQ(niceTickValues({0.0, 1.0}), (std::vector<double>{0.0, 0.2, 0.4, 0.6000000000000001, 0.8, 1.0}));
    const Interval domains[] = {{0.0, 1.0},      {0.95, 12.1},     {-3.1, -0.9},    {0.0, 20000.0},
                                {-0.001, 0.005}, {4.9e-7, 5.3e-7}, {123.0, 9876.0}, {-1e5, 1e5}};
    for (const Interval& domain : domains) {
        const std::vector<double> values = niceTickValues(domain);
        EXPECT_GE(values.size(), 4U) << domain.lo << ".." << domain.hi;
        EXPECT_LE(values.size(), 11U) << domain.lo << ".." << domain.hi;
        for (std::size_t i = 0; i < values.size(); ++i) {
            EXPECT_GE(values[i], domain.lo);
            EXPECT_LE(values[i], domain.hi);
            if (i > 0) {
                EXPECT_GT(values[i], values[i - 1]);
            }
        }
    }
}

TEST(NiceTickValues, StepNeverFinerThanTheLabelsCanShow) {
    // One fraction digit: 0.25 steps would print 0.3, 0.5, 0.8 - only whole tenths are allowed.
    for (const Interval& domain : {Interval{0.33, 1.8}, Interval{0.0, 0.45}, Interval{-0.2, 0.3}}) {
        // The third argument is the smallest step the labels can show. 0.1 matches
        // minimumLabelStep for fixed notation with one digit, by the same rule that gives 0.01 for
        // two digits below.
        const std::vector<double> values = niceTickValues(domain, 6, 0.1);
        ASSERT_FALSE(values.empty());
        for (const double value : values) {
            EXPECT_NEAR(value * 10.0, std::round(value * 10.0), 1e-9) << domain.lo << ".." << domain.hi;
        }
    }
    EXPECT_EQ(minimumLabelStep({AxisNumberFormat::Notation::fixed, 2}), 0.01);
    // Scientific notation has no such floor: its minimum label step is 0.
    EXPECT_EQ(minimumLabelStep({AxisNumberFormat::Notation::scientific, 3}), 0.0);
}

// A zero-width domain yields its single value, while an infinite or NaN bound, or a span that
// overflows to infinity, yields nothing.
TEST(NiceTickValues, DegenerateDomains) {
    EXPECT_EQ(niceTickValues({2.5, 2.5}), (std::vector<double>{2.5}));
    EXPECT_TRUE(niceTickValues({0.0, infinity}).empty());
    EXPECT_TRUE(niceTickValues({notANumber, 1.0}).empty());
    EXPECT_TRUE(niceTickValues({-1.7e308, 1.7e308}).empty()) << "span overflows";
}

TEST(XTickLabelText, FormatterOrTruncatedInteger) {
    // An explicit return type: with QStringBuilder a deduced one would dangle.
    const auto formatter = [](double value) -> QString {
        return QString::number(value, 'f', 1) + QStringLiteral("!");
    };
    EXPECT_EQ(xTickLabelText(6560.0, formatter), QStringLiteral("6560.0!"));
    // A formatter that returns an empty string is treated like no formatter. The value is
    // truncated toward zero and printed as an integer, so 6560.9 shows as 6560.
    const auto silent = [](double) { return QString(); };
    EXPECT_EQ(xTickLabelText(6560.9, silent), QStringLiteral("6560"));
    EXPECT_EQ(xTickLabelText(-12.7, nullptr), QStringLiteral("-12")) << "toward zero, not down";
    EXPECT_EQ(xTickLabelText(0.4, nullptr), QStringLiteral("0"));
    // 1e20 lies beyond the int64 range, yet the expected text is the full integer, so the
    // truncation must not be limited to a 64-bit integer.
    EXPECT_EQ(xTickLabelText(1e20, nullptr), QStringLiteral("100000000000000000000")) << "beyond 64 bits";
}

// One row of the y label format table: an optional domain and the notation and digit count
// expected for it.
struct FormatCase {
    OptionalInterval domain;
    AxisNumberFormat expected;
};

// The rows show that no domain, and empty, infinite or NaN domains, fall back to fixed with 1
// digit. Domains reaching 20000 in span or magnitude, and -0.001..0.005, go scientific with 3
// digits. Narrow fixed spans add digits: 0.05 gives 2, 0.01 gives 3, 0.0006 gives 4 and 1e-15
// gives 15.
TEST(YAxisLabelFormat, Rules) {
    using N = AxisNumberFormat::Notation;
    const FormatCase cases[] = {
        {std::nullopt, {N::fixed, 1}},
        {Interval{0.0, 1.0}, {N::fixed, 1}},
        {Interval{0.0, 0.05}, {N::fixed, 2}},
        {Interval{0.0, 100.0}, {N::fixed, 1}},
        {Interval{0.0, 20000.0}, {N::scientific, 3}},
        {Interval{-0.001, 0.005}, {N::scientific, 3}},
        {Interval{-20000.0, 5.0}, {N::scientific, 3}},
        {Interval{0.0, 9999.0}, {N::fixed, 1}},
        {Interval{0.0, 0.01}, {N::fixed, 3}},
        {Interval{0.5, 0.5006}, {N::fixed, 4}},
        {Interval{0.0, 0.0}, {N::fixed, 1}},
        {Interval{0.0, infinity}, {N::fixed, 1}},
        {Interval{notANumber, 1.0}, {N::fixed, 1}},
        {Interval{1.0, 1.0 + 1e-15}, {N::fixed, 15}},
    };
    for (const FormatCase& c : cases) {
        const AxisNumberFormat format = yAxisLabelFormat(c.domain);
        // -1 in the failure message marks a case with no domain.
        EXPECT_EQ(format, c.expected) << (c.domain ? c.domain->lo : -1) << ".."
                                      << (c.domain ? c.domain->hi : -1) << " gave digits " << format.digits;
    }
}

// Fixed notation prints exactly the given digits. Scientific with 3 digits prints three
// significant figures and a signed two-digit exponent. The locale picks the decimal separator, a
// comma for German.
TEST(FormatAxisNumber, FollowsFormatAndLocale) {
    using N = AxisNumberFormat::Notation;
    const QLocale c = QLocale::c();
    EXPECT_EQ(formatAxisNumber(0.05, {N::fixed, 2}, c), QStringLiteral("0.05"));
    EXPECT_EQ(formatAxisNumber(1.0, {N::fixed, 1}, c), QStringLiteral("1.0"));
    EXPECT_EQ(formatAxisNumber(20000.0, {N::scientific, 3}, c), QStringLiteral("2.00e+04"));
    EXPECT_EQ(formatAxisNumber(-0.00123456, {N::scientific, 3}, c), QStringLiteral("-1.23e-03"));
    EXPECT_EQ(formatAxisNumber(0.25, {N::fixed, 2}, QLocale(QLocale::German)), QStringLiteral("0,25"));
}

// Values above 999 are where a locale may insert a group separator. Every expected text here has
// none, on the y axis and the x axis alike.
TEST(FormatAxisNumber, BothAxesWriteThousandsWithoutGroupSeparators) {
    using N = AxisNumberFormat::Notation;
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    // wholeNumbers prints no decimals. The x cases with 1 or 2 decimals expect locale-formatted
    // text with those decimals instead, and only the 0-decimal case returns the formatter's
    // output.
    const std::function<QString(double)> wholeNumbers = [](double v) { return QString::number(v, 'f', 0); };
    const struct {
        const char* name;
        QString text;
        QString expected;
    } cases[] = {
        {"y axis, English", formatAxisNumber(1500.0, {N::fixed, 1}, english), QStringLiteral("1500.0")},
        {"y axis, German", formatAxisNumber(-1500.25, {N::fixed, 2}, german), QStringLiteral("-1500,25")},
        {"x axis with decimals, English", xTickLabelText(12500.5, 1, wholeNumbers, english),
         QStringLiteral("12500.5")},
        {"x axis with decimals, German", xTickLabelText(6562.75, 2, wholeNumbers, german),
         QStringLiteral("6562,75")},
        {"x axis whole numbers go through the window's formatter",
         xTickLabelText(17300.0, 0, wholeNumbers, german), QStringLiteral("17300")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, c.expected) << c.name;
    }
}

TEST(ThinnedLabelIndices, GreedyWithMinimumGap) {
    const std::vector<Interval> extents{{0, 10}, {12, 20}, {14, 30}, {33, 40}, {34, 50}};
    // 12 starts 2 after 10: dropped; 14 starts 4 after 10: kept; 33 < 30 + 4: dropped; 34: kept.
    EXPECT_EQ(thinnedLabelIndices(extents, 4.0), (std::vector<int>{0, 2, 4}));
    // With a gap of 0 a label only has to start at or after the last kept end. 12 is kept after
    // 10, 14 is dropped before 20, 33 is kept after 20 and 34 is dropped before 40.
    EXPECT_EQ(thinnedLabelIndices(extents, 0.0), (std::vector<int>{0, 1, 3}));
    // No extents give no indices.
    EXPECT_TRUE(thinnedLabelIndices({}, 4.0).empty());
}
