#pragma once

#include "PlotAxisMode.h"
#include "spectrum/Interval.h"

#include <QLocale>
#include <QString>

#include <functional>
#include <span>
#include <vector>

namespace halvane {

/// The strides (axis units) of the x axis mark sets. In wavelength mode minor ticks, major ticks and
/// labels are three independent sets; in velocity mode the labels sit on the major ticks.
struct XAxisTickStrides {
    double minorStride = 0.0;
    double majorStride = 0.0;
    double labelStride = 0.0;
    bool labelsOnMajorTicks = false; ///< velocity mode: two mark sets instead of three
    bool operator==(const XAxisTickStrides&) const = default;
};

/// How y tick labels are written: fixed notation with `digits` fraction digits, or scientific
/// notation with `digits` significant digits.
struct AxisNumberFormat {
    enum class Notation { fixed, scientific };
    Notation notation = Notation::fixed;
    int digits = 1;
    bool operator==(const AxisNumberFormat&) const = default;
};

/// The most values one mark set holds. A domain that would need more (only possible with absurd
/// shifts) takes multiples of ten times the stride instead, so a broken domain never produces
/// millions of marks.
inline constexpr int maxTickCount = 2000;

/// The title below the x axis: "Wavelength (Å)" or "Velocity (km/s)".
QString xAxisTitle(const PlotXAxisMode& mode);

/// The designed x tick strides for an axis mode and the shown x interval (width d): wavelength mode
/// switches at d = 200, 500 and 1000 Å; velocity mode is always 100 / 500 km/s. These rows give no
/// label below 10 Å and dozens above 10,000 Å, so the chart draws chooseXAxisMarks (XAxisMarks.h),
/// which keeps a row only where its labels are few enough and fit.
XAxisTickStrides xAxisTickStrides(const PlotXAxisMode& mode, const Interval& xDomain);

/// The multiples of `stride` inside `domain` (ends included), ascending. Empty for a stride that is
/// not positive and finite or a domain that is not finite. When more than maxCount values would
/// result, the stride is multiplied by 10 until they fit.
std::vector<double> tickValues(const Interval& domain, double stride, int maxCount = maxTickCount);

/// About `targetCount` round values (steps of 1, 2 or 5 times a power of ten, at least
/// `minimumStep`) inside `domain`, ascending; used for the y axis. A zero-width finite domain gives
/// its single value.
std::vector<double> niceTickValues(const Interval& domain, int targetCount = 6, double minimumStep = 0.0);

/// The text of an x tick label: the formatter's text, or, when there is no formatter or it yields
/// nothing, the value truncated toward zero written as a decimal integer.
QString xTickLabelText(double value, const std::function<QString(double)>& formatter);

/// The text of an x tick label that needs `fractionDigits` digits after the decimal separator: with
/// none, as above; otherwise the value in fixed notation in `locale`, by the rule of formatAxisNumber.
/// The window's formatter writes whole numbers only, so finer strides cannot go through it.
QString xTickLabelText(double value, int fractionDigits, const std::function<QString(double)>& formatter,
                       const QLocale& locale = QLocale());

/// The y tick label format for the shown y interval (absent = chosen by the chart).
AxisNumberFormat yAxisLabelFormat(const OptionalInterval& yDomain);

/// The smallest tick step whose values `format` can tell apart: 10^-digits in fixed notation,
/// no limit in scientific notation.
double minimumLabelStep(const AxisNumberFormat& format);

/// An axis value written in `format` in `locale`, never with group separators: the x labels of
/// the window are written without them, and both axes follow one rule.
QString formatAxisNumber(double value, const AxisNumberFormat& format, const QLocale& locale = QLocale());

/// Greedy label thinning (the y axis; the x axis chooses a stride that never needs it): given the extents of
/// the labels along the axis (ascending, in points), keeps the first label and every later one that starts at
/// least `minimumGap` after the end of the last kept one. Returns the kept indices, ascending.
std::vector<int> thinnedLabelIndices(std::span<const Interval> extents, double minimumGap);

} // namespace halvane
