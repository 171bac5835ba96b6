/*
 * Computes axis tick positions, stride rows and label text. tickValues() steps through a domain by
 * a stride and widens the stride tenfold until the tick count fits. niceTickValues() picks a round
 * 1-2-5 step near a target count and delegates the stepping to tickValues(). The label helpers
 * choose fixed or scientific digits from a domain and format numbers without group separators.
 * thinnedLabelIndices() keeps only labels that do not crowd their neighbours.
 */
#include "AxisFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace halvane {

using namespace Qt::StringLiterals;

namespace {

// Doubles beyond this can no longer tell consecutive integers apart; tick counting stops there.
constexpr double exactIntegerLimit = 9007199254740992.0;

} // namespace

QString xAxisTitle(const PlotXAxisMode& mode) {
    return mode.isVelocity() ? u"Velocity (km/s)"_s : u"Wavelength (Å)"_s;
}

XAxisTickStrides xAxisTickStrides(const PlotXAxisMode& mode, const Interval& xDomain) {
    // Velocity mode uses one fixed row whatever the domain.
    if (mode.isVelocity()) {
        return {100.0, 500.0, 500.0, true};
    }
    const double width = xDomain.hi - xDomain.lo;
    // The wavelength row is chosen by domain width; a width of 300 gives the second row.
    if (width < 200.0) {
        return {10.0, 50.0, 10.0, false};
    }
    if (width < 500.0) {
        return {25.0, 100.0, 100.0, false};
    }
    if (width < 1000.0) {
        return {50.0, 200.0, 200.0, false};
    }
    // Also reached by a width that is not a number: the coarsest row keeps the mark count lowest.
    return {100.0, 500.0, 500.0, false};
}

std::vector<double> tickValues(const Interval& domain, double stride, int maxCount) {
    std::vector<double> values;
    if (!(stride > 0.0) || !std::isfinite(stride) || !std::isfinite(domain.lo) || !std::isfinite(domain.hi) ||
        domain.hi < domain.lo || maxCount <= 0) {
        return values;
    }
    double first = std::ceil(domain.lo / stride);
    double last = std::floor(domain.hi / stride);
    // Each pass multiplies the stride by ten: [0, 1000] with stride 10 and maxCount 64 gives 101
    // ticks, then stride 100 gives 11.
    while (std::isfinite(stride) && (last - first + 1.0 > maxCount || !std::isfinite(last - first))) {
        stride *= 10.0;
        first = std::ceil(domain.lo / stride);
        last = std::floor(domain.hi / stride);
    }
    if (!std::isfinite(stride) || std::abs(first) > exactIntegerLimit || std::abs(last) > exactIntegerLimit) {
        return values;
    }
    values.reserve(static_cast<std::size_t>(std::max(0.0, last - first + 1.0)));
    for (double k = first; k <= last; k += 1.0) {
        // Adding 0.0 turns -0.0 into 0.0, so a tick at zero is never labelled "-0".
        const double value = k * stride + 0.0;
        // The strictly-increasing check drops repeats that large k values can produce when several
        // k round to the same double.
        if (value >= domain.lo && value <= domain.hi && (values.empty() || value > values.back())) {
            values.push_back(value);
        }
    }
    return values;
}

std::vector<double> niceTickValues(const Interval& domain, int targetCount, double minimumStep) {
    if (!std::isfinite(domain.lo) || !std::isfinite(domain.hi) || domain.hi < domain.lo) {
        return {};
    }
    const double span = domain.hi - domain.lo;
    if (span == 0.0) {
        return {domain.lo + 0.0};
    }
    if (!std::isfinite(span)) {
        return {};
    }
    // The round step whose tick count comes closest to the target; on a tie the coarser one. Steps
    // of 2.5 are left out: with the label digits chosen from the domain alone, 0.25 would print as
    // "0.3" and two labels could read the same.
    const double rawStep = span / std::max(1, targetCount - 1);
    const double magnitude = std::pow(10.0, std::floor(std::log10(rawStep)));
    double step = 0.0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const double decade : {magnitude / 10.0, magnitude, magnitude * 10.0}) {
        for (const double nice : {1.0, 2.0, 5.0}) {
            const double candidate = nice * decade;
            // The small slack keeps a candidate that equals minimumStep apart from rounding; if
            // every candidate is refused, step stays 0 and tickValues() returns nothing.
            if (candidate < minimumStep * (1.0 - 1e-9)) {
                continue;
            }
            const double count = std::floor(domain.hi / candidate) - std::ceil(domain.lo / candidate) + 1.0;
            const double distance = std::abs(count - targetCount);
            // Using <= lets a later, coarser candidate win a tie. For [0, 10] with target 5, step
            // 2 gives 6 ticks (distance 1) and beats step 5 with 3 ticks.
            if (std::isfinite(count) && distance <= bestDistance) {
                bestDistance = distance;
                step = candidate;
            }
        }
    }
    // A value that misses an end by rounding only still belongs to the axis.
    const double tolerance = step * 1e-9;
    std::vector<double> values = tickValues({domain.lo - tolerance, domain.hi + tolerance}, step, 64);
    for (double& value : values) {
        // The tolerance can push a tick just outside the domain, so it is clamped back; a value
        // within tolerance of zero becomes exactly 0.
        value = std::clamp(value, domain.lo, domain.hi);
        if (std::abs(value) < tolerance) {
            value = 0.0;
        }
    }
    return values;
}

double minimumLabelStep(const AxisNumberFormat& format) {
    if (format.notation == AxisNumberFormat::Notation::scientific) {
        return 0.0;
    }
    // With d fixed digits, the smallest step the labels can still tell apart is 10^-d; 2 digits
    // give 0.01.
    return std::pow(10.0, -format.digits);
}

QString xTickLabelText(double value, const std::function<QString(double)>& formatter) {
    if (formatter) {
        QString text = formatter(value);
        // An empty formatter result falls back to the integer label.
        if (!text.isEmpty()) {
            return text;
        }
    }
    // Truncates toward zero, so -12.7 reads "-12".
    const double truncated = std::trunc(value);
    // Values within this bound fit a long long; larger ones are printed as fixed text with no
    // decimals.
    if (std::abs(truncated) < 9.0e18) {
        return QString::number(static_cast<long long>(truncated));
    }
    return QString::number(truncated, 'f', 0);
}

QString xTickLabelText(double value, int fractionDigits, const std::function<QString(double)>& formatter,
                       const QLocale& locale) {
    if (fractionDigits <= 0) {
        // Zero or negative digits use the integer path, which ignores the locale.
        return xTickLabelText(value, formatter);
    }
    return formatAxisNumber(value, {AxisNumberFormat::Notation::fixed, fractionDigits}, locale);
}

AxisNumberFormat yAxisLabelFormat(const OptionalInterval& yDomain) {
    if (!yDomain) {
        return {AxisNumberFormat::Notation::fixed, 1};
    }
    const double magnitude = std::max(std::abs(yDomain->lo), std::abs(yDomain->hi));
    if (!std::isfinite(magnitude)) {
        return {AxisNumberFormat::Notation::fixed, 1};
    }
    // Very small or large magnitudes use 3 significant digits; 12345 prints with two digits after
    // the point, for example 1.23e+04.
    if (magnitude > 0.0 && (magnitude < 0.01 || magnitude >= 10000.0)) {
        return {AxisNumberFormat::Notation::scientific, 3};
    }
    const double step = (yDomain->hi - yDomain->lo) / 5.0;
    int digits = 1;
    if (step > 0.0 && std::isfinite(step)) {
        // Digits come from a fifth of the span: [0, 1] gives step 0.2 and 1 digit, [0, 0.1] gives
        // step 0.02 and 2 digits. The result is clamped to 1..15, and a zero span keeps 1.
        digits = static_cast<int>(std::clamp(std::ceil(-std::log10(step)), 1.0, 15.0));
    }
    return {AxisNumberFormat::Notation::fixed, digits};
}

QString formatAxisNumber(double value, const AxisNumberFormat& format, const QLocale& locale) {
    QLocale ungrouped = locale;
    ungrouped.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    if (format.notation == AxisNumberFormat::Notation::scientific) {
        // The digit count here is significant digits, so one goes before the point and the rest
        // after it.
        return ungrouped.toString(value, 'e', std::max(0, format.digits - 1));
    }
    return ungrouped.toString(value, 'f', format.digits);
}

std::vector<int> thinnedLabelIndices(std::span<const Interval> extents, double minimumGap) {
    std::vector<int> kept;
    double lastEnd = 0.0;
    for (std::size_t i = 0; i < extents.size(); ++i) {
        // Greedy from the left: the first label is always kept, and each later one only if it
        // starts at least minimumGap past the last kept end. For [0,10], [12,20], [25,30] with a
        // gap of 5, indices 0 and 2 are kept.
        if (kept.empty() || extents[i].lo >= lastEnd + minimumGap) {
            kept.push_back(static_cast<int>(i));
            lastEnd = extents[i].hi;
        }
    }
    return kept;
}

} // namespace halvane
