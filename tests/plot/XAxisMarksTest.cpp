/*
 * Tests chooseXAxisMarks, which picks the tick strides and the number of label decimals for an x
 * axis so that the labels fit the plot width. Labels are measured as a fixed width per character
 * and formatted through xTickLabelText in the C locale. The sweep test requires the designed row
 * from xAxisTickStrides to be kept whenever it gives 3 to 12 fitting labels. Otherwise it requires
 * a row of 4 to 10 labels on the major ticks, with no label overlapping another, reading like
 * another or carrying a needless digit. The other tests pin worked widths, narrow plots, decimals
 * per stride and broken domains.
 */
#include "plot/XAxisMarks.h"

#include <QLocale>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace halvane;

namespace {

// A stand-in for the label font: every character 7 points wide, a little wider than the digits of
// the 11-point axis font, so a stride that fits here fits on screen.
constexpr double characterWidth = 7.0;
// The smallest space, in points, between one label's right edge and the next label's left edge;
// the overlap check below applies it directly.
constexpr double minimumGap = 8.0;

// The plot widths of the default window and of the exported image, in points.
constexpr double windowPlotWidth = 880.0;
constexpr double exportPlotWidth = 1480.0;

// The measure and every check format labels through this one function, so what is measured is
// exactly what is checked.
QString labelText(double value, int digits) {
    return xTickLabelText(
        value, digits, [](double v) { return QLocale::c().toString(v, 'f', 0); }, QLocale::c());
}

// A label's width is its character count times 7 points; "6560" is 28 points.
const XLabelWidth measure = [](double value, int digits) {
    return labelText(value, digits).size() * characterWidth;
};

struct Sweep {
    const char* name;
    PlotXAxisMode mode;
    double centre;
};

// Widths from 0.5 to 200,000 in steps of about a quarter of a decade, plus the designed switch points.
std::vector<double> sweepWidths() {
    // 199.9, 499.9 and 999.9 sit just below the 200, 500 and 1000 switch points, so both sides of
    // each switch are tried.
    std::vector<double> widths{200.0, 500.0, 1000.0, 199.9, 499.9, 999.9};
    for (double decade = 0.1; decade <= 100000.0; decade *= 10.0) {
        for (const double step : {1.0, 1.5, 2.0, 3.0, 4.5, 5.0, 7.0}) {
            const double width = step * decade;
            // The lowest decade yields 0.1 through 0.7, and only 0.5 and 0.7 pass the filter. Some
            // widths, such as 200000, are pushed twice, which only repeats a case.
            if (width >= 0.5 && width <= 200000.0) {
                widths.push_back(width);
            }
        }
    }
    widths.push_back(200000.0);
    return widths;
}

// Whether every value can be read back from its text, so the digits are enough.
bool readsBackExactly(const std::vector<double>& values, int digits) {
    for (const double value : values) {
        const double read = labelText(value, digits).toDouble();
        // The tolerance is relative for values above 1 and absolute below 1, so both large
        // wavelengths and small velocities are judged fairly.
        if (std::abs(read - value) > 1e-9 * std::max(1.0, std::abs(value))) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(XAxisMarks, EveryWidthGetsThreeToTwelveDistinctFittingLabels) {
    const Sweep sweeps[] = {
        {"wavelength near H-alpha", PlotXAxisMode::wavelength(), 6562.8},
        {"wavelength off any round value", PlotXAxisMode::wavelength(), 4123.4567},
        {"infrared wavelength", PlotXAxisMode::wavelength(), 17302.1},
        {"velocity around zero", PlotXAxisMode::velocity(6562.8, {-1, 1}), 0.0},
        {"velocity off centre", PlotXAxisMode::velocity(6562.8, {-1, 1}), 137.3},
    };
    for (const Sweep& sweep : sweeps) {
        for (const double plotWidth : {windowPlotWidth, exportPlotWidth}) {
            for (const double width : sweepWidths()) {
                // The domain is centred on the sweep's centre, so off-centre values such as
                // 4123.4567 give label positions that are not round numbers.
                const Interval domain{sweep.centre - width / 2.0, sweep.centre + width / 2.0};
                SCOPED_TRACE(std::string(sweep.name) + ", width " + std::to_string(width) + ", plot " +
                             std::to_string(plotWidth));
                const XAxisMarks marks = chooseXAxisMarks(sweep.mode, domain, plotWidth, measure, minimumGap);
                const XAxisTickStrides& strides = marks.strides;
                const double labelStride =
                    strides.labelsOnMajorTicks ? strides.majorStride : strides.labelStride;
                const std::vector<double> values = tickValues(domain, labelStride);
                const int count = static_cast<int>(values.size());
                EXPECT_GE(count, 3);
                EXPECT_LE(count, 12);

                // The designed row stays wherever it qualifies.
                const XAxisTickStrides designed = xAxisTickStrides(sweep.mode, domain);
                const double designedStride =
                    designed.labelsOnMajorTicks ? designed.majorStride : designed.labelStride;
                const int designedCount = static_cast<int>(tickValues(domain, designedStride).size());
                const bool designedFits =
                    labelsFit(domain, designedStride, 0, plotWidth, measure, minimumGap);
                // Whenever the designed row qualifies, the chooser must return it unchanged with
                // zero decimals.
                if (designedCount >= 3 && designedCount <= 12 && designedFits) {
                    EXPECT_EQ(marks, (XAxisMarks{designed, 0}));
                } else {
                    EXPECT_GE(count, 4);
                    EXPECT_LE(count, 10);
                    // The fallback row puts its labels on the major ticks, with minor ticks
                    // dividing each label gap into 5 or 2.
                    EXPECT_EQ(strides.majorStride, labelStride);
                    const double ratio = labelStride / strides.minorStride;
                    EXPECT_TRUE(std::abs(ratio - 5.0) < 1e-6 || std::abs(ratio - 2.0) < 1e-6) << ratio;
                }

                // Every label drawn, none overlapping, none reading like another, none with a
                // needless digit.
                QSet<QString> texts;
                // The first label's left edge is checked against a previous right edge placed far
                // to the left, so it always passes.
                double previousRight = -1e300;
                for (const double value : values) {
                    const QString text = labelText(value, marks.fractionDigits);
                    texts.insert(text);
                    // The value is mapped linearly from the domain onto 0..plotWidth points.
                    const double centre = (value - domain.lo) / width * plotWidth;
                    const double half = text.size() * characterWidth / 2.0;
                    EXPECT_GE(centre - half, previousRight + minimumGap) << text.toStdString();
                    previousRight = centre + half;
                }
                // QSet drops duplicate texts, so equal sizes mean no two labels read the same.
                EXPECT_EQ(texts.size(), values.size());
                EXPECT_TRUE(readsBackExactly(values, marks.fractionDigits));
                if (marks.fractionDigits > 0) {
                    // With one decimal fewer, some value must fail to read back; otherwise the
                    // chosen decimal count has a needless digit.
                    EXPECT_FALSE(readsBackExactly(values, marks.fractionDigits - 1));
                }
            }
        }
    }
}

TEST(XAxisMarks, WorkedWidths) {
    const struct {
        const char* name;
        PlotXAxisMode mode;
        Interval domain;
        // Each expected value lists the minor, major and label strides, then labelsOnMajorTicks,
        // then the decimal count. For the 3 Å case, half-ångström labels give 6561.0 through
        // 6564.0, seven labels with one decimal each.
        XAxisMarks expected;
    } cases[] = {
        {"3 Å zoom: half-ångström labels, one decimal",
         PlotXAxisMode::wavelength(),
         {6561.0, 6564.0},
         {{0.1, 0.5, 0.5, true}, 1}},
        {"5 Å zoom: whole ångströms, minor at a fifth",
         PlotXAxisMode::wavelength(),
         {6560.0, 6565.0},
         {{0.2, 1.0, 1.0, true}, 0}},
        {"half an ångström: a tenth, one decimal",
         PlotXAxisMode::wavelength(),
         {6562.5, 6563.0},
         {{0.02, 0.1, 0.1, true}, 1}},
        {"100 Å keeps the designed first row",
         PlotXAxisMode::wavelength(),
         {6500.0, 6600.0},
         {{10, 50, 10, false}, 0}},
        {"3000 Å keeps the designed last row",
         PlotXAxisMode::wavelength(),
         {4000.0, 7000.0},
         {{100, 500, 500, false}, 0}},
        {"15,000 Å: every 2000, minor at half",
         PlotXAxisMode::wavelength(),
         {10000.0, 25000.0},
         {{1000, 2000, 2000, true}, 0}},
        {"velocity ±500 keeps 100/500",
         PlotXAxisMode::velocity(6562.8, {-500, 500}),
         {-500.0, 500.0},
         {{100, 500, 500, true}, 0}},
        {"velocity ±100,000: every 50,000",
         PlotXAxisMode::velocity(6562.8, {-1, 1}),
         {-100000.0, 100000.0},
         {{10000, 50000, 50000, true}, 0}},
        {"velocity ±5: every 2", PlotXAxisMode::velocity(6562.8, {-5, 5}), {-5.0, 5.0}, {{1, 2, 2, true}, 0}},
    };
    for (const auto& c : cases) {
        const XAxisMarks marks = chooseXAxisMarks(c.mode, c.domain, windowPlotWidth, measure, minimumGap);
        EXPECT_NEAR(marks.strides.minorStride, c.expected.strides.minorStride, 1e-12) << c.name;
        EXPECT_NEAR(marks.strides.majorStride, c.expected.strides.majorStride, 1e-12) << c.name;
        EXPECT_NEAR(marks.strides.labelStride, c.expected.strides.labelStride, 1e-12) << c.name;
        EXPECT_EQ(marks.strides.labelsOnMajorTicks, c.expected.strides.labelsOnMajorTicks) << c.name;
        EXPECT_EQ(marks.fractionDigits, c.expected.fractionDigits) << c.name;
    }
}

TEST(XAxisMarks, ANarrowPlotTakesACoarserStrideInsteadOfOverlapping) {
    // 11 labels at the designed 10 Å need about 380 points; 150 points hold only a few.
    for (const double plotWidth : {400.0, 150.0, 60.0, 20.0}) {
        const Interval domain{6500.0, 6600.0};
        const XAxisMarks marks =
            chooseXAxisMarks(PlotXAxisMode::wavelength(), domain, plotWidth, measure, minimumGap);
        const double stride =
            marks.strides.labelsOnMajorTicks ? marks.strides.majorStride : marks.strides.labelStride;
        EXPECT_TRUE(labelsFit(domain, stride, marks.fractionDigits, plotWidth, measure, minimumGap))
            << "plot " << plotWidth;
        // Even at 20 points, at least one tick value must remain.
        EXPECT_GE(tickValues(domain, stride).size(), 1U) << "plot " << plotWidth;
    }
}

TEST(XAxisMarks, FractionDigitsFollowTheStride) {
    const struct {
        double stride;
        int digits;
    } cases[] = {{5000, 0}, {1, 0}, {0.5, 1}, {0.2, 1}, {0.1, 1}, {0.05, 2}, {0.01, 2}, {0.002, 3}, {0.0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(fractionDigitsForStride(c.stride), c.digits) << "stride " << c.stride;
    }
}

TEST(XAxisMarks, BrokenDomainsKeepTheDesignedRow) {
    const double nan = std::nan("");
    // A zero-width domain, a NaN end and infinite ends must all fall back to the designed strides
    // with zero decimals.
    for (const Interval domain : {Interval{0.0, 0.0}, Interval{nan, 1.0}, Interval{-HUGE_VAL, HUGE_VAL}}) {
        const XAxisMarks marks =
            chooseXAxisMarks(PlotXAxisMode::wavelength(), domain, windowPlotWidth, measure, minimumGap);
        EXPECT_EQ(marks.strides, xAxisTickStrides(PlotXAxisMode::wavelength(), domain));
        EXPECT_EQ(marks.fractionDigits, 0);
    }
}
