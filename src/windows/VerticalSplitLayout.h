#pragma once

namespace halvane {

/// The fixed height (points) of the draggable strip between the two panes of a vertical split.
inline constexpr double splitDividerStripHeightPoints = 8.0;

/// The limits of the top pane of a vertical split for one total height, all in points.
struct SplitPaneBounds {
    double availableHeight = 0.0; ///< the total height less the divider strip, never negative
    double lowerHeight = 0.0;     ///< the smallest top height: minTop, shrunk in proportion when short
    double upperHeight = 0.0;     ///< the largest top height: what leaves the bottom pane its minimum
};

/// The bounds of the top pane for a split `totalHeight` points high whose panes want at least
/// `minTopHeight` and `minBottomHeight` points. When the space is short of both minimums, the top
/// pane's minimum shrinks in proportion and the bottom pane is squeezed first.
SplitPaneBounds splitPaneBounds(double totalHeight, double minTopHeight, double minBottomHeight);

/// The height (points) of the top pane: `fraction` of the available height, kept within the bounds.
double topPaneHeight(double totalHeight, double minTopHeight, double minBottomHeight, double fraction);

/// The height (points) of the bottom pane once the top pane has `topHeight` points.
double bottomPaneHeight(double totalHeight, double topHeight);

/// The fraction stored after a divider drag: the top height at the start of the drag moved by
/// `translationPoints` (downwards positive), held within the bounds, over the available height.
/// Absent when there is no height to share, in which case the fraction stays as it was.
struct DraggedFraction {
    bool hasValue = false;
    double fraction = 0.0;
};
DraggedFraction fractionAfterDividerDrag(const SplitPaneBounds& bounds, double dragStartTopHeight,
                                         double translationPoints);

} // namespace halvane
