/*
 * Geometry of a two-pane vertical split. splitPaneBounds turns the total height and both minimums
 * into a range for the top pane. topPaneHeight uses that range to place a stored fraction, and
 * fractionAfterDividerDrag uses it to turn a drag back into a fraction. bottomPaneHeight takes
 * whatever the divider strip and the top pane leave over.
 */
#include "VerticalSplitLayout.h"

#include <algorithm>

namespace halvane {

SplitPaneBounds splitPaneBounds(double totalHeight, double minTopHeight, double minBottomHeight) {
    SplitPaneBounds bounds;
    bounds.availableHeight = std::max(totalHeight - splitDividerStripHeightPoints, 0.0);
    const double minimumsTotal = minTopHeight + minBottomHeight;
    // With both minimums 0 the proportion is undefined; the top pane may then shrink to nothing.
    const double proportionalTop =
        minimumsTotal > 0.0 ? minTopHeight * bounds.availableHeight / minimumsTotal : 0.0;
    // With enough space, proportionalTop is at least minTop, so lower is minTop. When short, take
    // total 208 with minimums 100 and 200: available is 200, proportional top is 200*100/300 ≈
    // 66.7, so lower is 66.7.
    bounds.lowerHeight = std::min(proportionalTop, minTopHeight);
    // The max keeps upper from ever falling below lower, so the clamps cannot invert. In the short
    // example, upper is max(66.7, 0) = 66.7, fixing the top pane and leaving the bottom 133.3.
    bounds.upperHeight = std::max(bounds.lowerHeight, bounds.availableHeight - minBottomHeight);
    return bounds;
}

double topPaneHeight(double totalHeight, double minTopHeight, double minBottomHeight, double fraction) {
    const SplitPaneBounds bounds = splitPaneBounds(totalHeight, minTopHeight, minBottomHeight);
    // Example: fraction 0.5 with available 500 and minimums 100 and 200 gives 250, which is within
    // [100, 300] and stays 250.
    return std::min(bounds.upperHeight, std::max(bounds.lowerHeight, fraction * bounds.availableHeight));
}

double bottomPaneHeight(double totalHeight, double topHeight) {
    const double available = std::max(totalHeight - splitDividerStripHeightPoints, 0.0);
    // Clamped at 0, so a top pane taller than the space never gives a negative bottom height.
    return std::max(available - topHeight, 0.0);
}

DraggedFraction fractionAfterDividerDrag(const SplitPaneBounds& bounds, double dragStartTopHeight,
                                         double translationPoints) {
    // The negated comparison also returns no value for a NaN available height, and it avoids
    // dividing by zero.
    if (!(bounds.availableHeight > 0.0)) {
        return {};
    }
    const double newHeight =
        std::min(bounds.upperHeight, std::max(bounds.lowerHeight, dragStartTopHeight + translationPoints));
    return {true, newHeight / bounds.availableHeight};
}

} // namespace halvane
