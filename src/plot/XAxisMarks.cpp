/*
 * Picks the x-axis tick strides and label precision so that every label at the chosen stride can
 * be drawn without overlap. chooseXAxisMarks first tries the designed row from xAxisTickStrides.
 * Failing that, it walks the round 1-2-5 strides from roundStridesFor, finest first, counting
 * labels with tickValues and measuring them through the caller's width callback in labelsFit. A
 * chosen round stride is turned into mark strides by roundTickStrides and into a digit count by
 * fractionDigitsForStride.
 */
#include "XAxisMarks.h"

#include <cmath>
#include <vector>

namespace halvane {

namespace {

// Strides are compared to powers of ten with this relative slack, so 0.1 counts as 10^-1 although
// the double is a little above it.
constexpr double decadeSlack = 1e-9;

int labelCount(const Interval& domain, double stride) {
    return static_cast<int>(tickValues(domain, stride).size());
}

// The 1-2-5 strides around the width, finest first: from a tenth of the finest that can give ten
// labels up to the whole width, so the caller can fall back to fewer labels on a narrow plot.
std::vector<double> roundStridesFor(double width) {
    std::vector<double> strides;
    // Example: width 3 gives finest 0.03 and a starting decade of 0.01. The list is 0.05, 0.1,
    // 0.2, 0.5, 1, 2, 5, and the loop stops after the first decade whose last stride exceeds the
    // width.
    const double finest = width / (roundStrideMaximumLabels * 10.0);
    double decade = std::pow(10.0, std::floor(std::log10(finest)));
    while (strides.empty() || strides.back() <= width) {
        for (const double step : {1.0, 2.0, 5.0}) {
            const double stride = step * decade;
            if (stride >= finest) {
                strides.push_back(stride);
            }
        }
        decade *= 10.0;
    }
    return strides;
}

} // namespace

int fractionDigitsForStride(double stride) {
    if (!(stride > 0.0) || !std::isfinite(stride) || stride >= 1.0 - decadeSlack) {
        return 0;
    }
    // The slack keeps exact powers of ten from gaining a digit: 0.1 gives ceil(just under 1) = 1,
    // and 0.05 gives ceil(1.30) = 2.
    return static_cast<int>(std::ceil(-std::log10(stride) - decadeSlack));
}

XAxisTickStrides roundTickStrides(double stride) {
    // The minor stride is a half for a mantissa of 2, otherwise a fifth. For example, 0.2 gives
    // minor ticks at 0.1, and 5 gives them at 1.
    const double decade = std::pow(10.0, std::floor(std::log10(stride) + decadeSlack));
    const bool isTwo = std::abs(stride / decade - 2.0) < 1e-6;
    const double minor = isTwo ? stride / 2.0 : stride / 5.0;
    return {minor, stride, stride, true};
}

bool labelsFit(const Interval& domain, double stride, int fractionDigits, double plotWidthPoints,
               const XLabelWidth& labelWidth, double minimumGapPoints) {
    const std::vector<double> values = tickValues(domain, stride);
    const double width = domain.hi - domain.lo;
    // Fewer than two labels cannot collide, so this holds for any plot width.
    if (values.size() < 2) {
        return true;
    }
    if (!(plotWidthPoints > 0.0) || !(width > 0.0)) {
        return false;
    }
    // Only neighbours are compared, left to right. Example: 10 points per unit, values 0 and 1,
    // labels 8 wide and a gap of 4: the first label's right edge is at 4, the second's left edge
    // is at 6, and 6 < 8 fails.
    const double scale = plotWidthPoints / width;
    double previousRight = 0.0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double centre = (values[i] - domain.lo) * scale;
        const double half = labelWidth(values[i], fractionDigits) / 2.0;
        if (i > 0 && centre - half < previousRight + minimumGapPoints) {
            return false;
        }
        previousRight = centre + half;
    }
    return true;
}

XAxisMarks chooseXAxisMarks(const PlotXAxisMode& mode, const Interval& domain, double plotWidthPoints,
                            const XLabelWidth& labelWidth, double minimumGapPoints) {
    const XAxisTickStrides designed = xAxisTickStrides(mode, domain);
    const double width = domain.hi - domain.lo;
    if (!std::isfinite(domain.lo) || !std::isfinite(domain.hi) || !std::isfinite(width) || !(width > 0.0)) {
        return {designed, 0};
    }
    const double designedLabelStride =
        designed.labelsOnMajorTicks ? designed.majorStride : designed.labelStride;
    const int designedCount = labelCount(domain, designedLabelStride);
    // The designed row is measured with no fraction digits.
    if (designedCount >= designedRowMinimumLabels && designedCount <= designedRowMaximumLabels &&
        labelsFit(domain, designedLabelStride, 0, plotWidthPoints, labelWidth, minimumGapPoints)) {
        return {designed, 0};
    }
    const std::vector<double> strides = roundStridesFor(width);
    // Finest first, so the first passing stride is the finest one that gives 4 to 10 fitting
    // labels.
    for (const double stride : strides) {
        const int count = labelCount(domain, stride);
        const int digits = fractionDigitsForStride(stride);
        if (count >= roundStrideMinimumLabels && count <= roundStrideMaximumLabels &&
            labelsFit(domain, stride, digits, plotWidthPoints, labelWidth, minimumGapPoints)) {
            return {roundTickStrides(stride), digits};
        }
    }
    // Too narrow for four labels: the finest coarser stride whose labels fit, down to a single one.
    for (const double stride : strides) {
        // labelsFit is true for fewer than two labels, so a stride giving one label or none passes
        // here at once.
        const int count = labelCount(domain, stride);
        const int digits = fractionDigitsForStride(stride);
        if (count < roundStrideMinimumLabels &&
            labelsFit(domain, stride, digits, plotWidthPoints, labelWidth, minimumGapPoints)) {
            return {roundTickStrides(stride), digits};
        }
    }
    // strides ends with the first stride wider than the domain.
    const double widest = strides.back();
    return {roundTickStrides(widest), fractionDigitsForStride(widest)};
}

} // namespace halvane
