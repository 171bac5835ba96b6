#pragma once

#include "AxisFormat.h"
#include "PlotAxisMode.h"
#include "spectrum/Interval.h"

#include <functional>

namespace halvane {

/// The x axis marks the chart draws: the strides of its mark sets and how many fraction digits its
/// labels show.
struct XAxisMarks {
    XAxisTickStrides strides;
    int fractionDigits = 0;
    bool operator==(const XAxisMarks&) const = default;
};

/// The drawn width, in points, of the label of an x tick value written with the given fraction
/// digits.
using XLabelWidth = std::function<double(double value, int fractionDigits)>;

/// The fewest and the most labels a designed stride row may give and still be kept.
inline constexpr int designedRowMinimumLabels = 3;
inline constexpr int designedRowMaximumLabels = 12;
/// The fewest and the most labels a round (1-2-5) stride is chosen for.
inline constexpr int roundStrideMinimumLabels = 4;
inline constexpr int roundStrideMaximumLabels = 10;

/// The fraction digits a label needs so that values one stride apart never read the same: none
/// for strides of 1 and above, one for 0.1 to 0.5, two for 0.01 to 0.05, ...
int fractionDigitsForStride(double stride);

/// The mark strides for a round (1, 2 or 5 times a power of ten) label stride: major ticks and
/// labels at the stride, minor ticks at a fifth of it (a half for a stride of 2).
XAxisTickStrides roundTickStrides(double stride);

/// Whether every label at `stride` inside `domain`, drawn centred on its value across a plot
/// `plotWidthPoints` wide, keeps at least `minimumGapPoints` from its neighbours.
bool labelsFit(const Interval& domain, double stride, int fractionDigits, double plotWidthPoints,
               const XLabelWidth& labelWidth, double minimumGapPoints);

/// The x axis marks for a domain shown across a plot `plotWidthPoints` wide. The designed stride
/// row (xAxisTickStrides) is kept when it gives 3 to 12 labels that all fit; otherwise the finest
/// round stride giving 4 to 10 labels that all fit. So every label at the chosen stride is drawn and
/// none has to be thinned away. Only a plot too narrow for four labels gets fewer (never overlapping
/// ones). A domain that is empty or not finite keeps the designed row.
XAxisMarks chooseXAxisMarks(const PlotXAxisMode& mode, const Interval& domain, double plotWidthPoints,
                            const XLabelWidth& labelWidth, double minimumGapPoints);

} // namespace halvane
