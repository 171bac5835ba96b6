/*
 * Tests the arithmetic behind a top and a bottom pane split by a divider. splitPaneBounds turns a
 * total height and two minimums into the height the panes share and the range the top pane may
 * take. topPaneHeight and bottomPaneHeight place the divider for a stored fraction, and
 * fractionAfterDividerDrag turns a drag back into a fraction. In the cases shown the divider strip
 * takes 8 of the total, so 1008 leaves 1000 to share.
 */
#include "windows/VerticalSplitLayout.h"

#include <gtest/gtest.h>

namespace halvane {
namespace {

struct TopHeightCase {
    const char* name;
    double totalHeight, minTop, minBottom, fraction;
    double expectedTop, expectedBottom;
};

TEST(VerticalSplitLayoutTest, TopAndBottomHeightsFollowTheFractionWithinTheBounds) {
    // With 400 to share and minimums summing to 530, the top minimum shrinks by 400/530 to about
    // 105.66, and the bottom takes the rest.
    const double squeezedTop = 140.0 * 400.0 / 530.0;
    // Ample rows: 0.4 of 1000 gives 400, 0.05 gives 50 raised to the 140 minimum, and 0.9 gives
    // 900 lowered to 610 so the bottom keeps its 390. The strip rows check that a share of zero or
    // less gives zero heights, not negative ones.
    const TopHeightCase cases[] = {
        {"ample space, initial fraction", 1008, 140, 390, 0.4, 400, 600},
        {"ample space, fraction below the top minimum", 1008, 140, 390, 0.05, 140, 860},
        {"ample space, fraction leaves the bottom short", 1008, 140, 390, 0.9, 610, 390},
        {"short space squeezes the top minimum in proportion", 408, 140, 390, 0.4, squeezedTop,
         400 - squeezedTop},
        {"short space, a large fraction cannot take the bottom's share", 408, 140, 390, 0.99, squeezedTop,
         400 - squeezedTop},
        {"exactly the divider strip", 8, 140, 390, 0.4, 0, 0},
        {"below the divider strip", 5, 140, 390, 0.4, 0, 0},
        {"no minimums", 108, 0, 0, 0.25, 25, 75},
        {"no minimums, fraction 0", 108, 0, 0, 0.0, 0, 100},
    };
    for (const TopHeightCase& c : cases) {
        SCOPED_TRACE(c.name);
        const double top = topPaneHeight(c.totalHeight, c.minTop, c.minBottom, c.fraction);
        EXPECT_NEAR(top, c.expectedTop, 1e-9);
        EXPECT_NEAR(bottomPaneHeight(c.totalHeight, top), c.expectedBottom, 1e-9);
    }
}

TEST(VerticalSplitLayoutTest, BoundsOfTheDesignCases) {
    // The top may range from its 140 minimum up to 1000 − 390 = 610.
    const SplitPaneBounds ample = splitPaneBounds(1008, 140, 390);
    EXPECT_DOUBLE_EQ(ample.availableHeight, 1000);
    EXPECT_DOUBLE_EQ(ample.lowerHeight, 140);
    EXPECT_DOUBLE_EQ(ample.upperHeight, 610);

    // When the two minimums cannot both fit, the lower and upper bounds collapse to one value, so
    // the fraction no longer moves the divider.
    const SplitPaneBounds squeezed = splitPaneBounds(408, 140, 390);
    EXPECT_DOUBLE_EQ(squeezed.availableHeight, 400);
    EXPECT_NEAR(squeezed.lowerHeight, 105.66, 0.01);
    EXPECT_DOUBLE_EQ(squeezed.upperHeight, squeezed.lowerHeight);
}

TEST(VerticalSplitLayoutTest, DragIsHeldAtTheBoundsAndStoredAsAFractionOfTheAvailableHeight) {
    const SplitPaneBounds bounds = splitPaneBounds(1008, 140, 390);
    struct DragCase {
        const char* name;
        double translation, expectedFraction;
    };
    // The top starts at 400 of 1000. A drag of +50 gives 450/1000 = 0.45 and −100 gives 0.3, while
    // larger drags stop at 140 and 610, stored as 0.14 and 0.61.
    const DragCase cases[] = {
        {"down within bounds", 50, 0.45},
        {"up within bounds", -100, 0.3},
        {"far up stops at the lower bound", -1000, 0.14},
        {"far down stops at the upper bound", 1000, 0.61},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DraggedFraction dragged = fractionAfterDividerDrag(bounds, 400, c.translation);
        ASSERT_TRUE(dragged.hasValue);
        EXPECT_NEAR(dragged.fraction, c.expectedFraction, 1e-12);
    }
    // A total of 6 is below the 8 strip and leaves no height to share, so no fraction is produced.
    EXPECT_FALSE(fractionAfterDividerDrag(splitPaneBounds(6, 140, 390), 0, 50).hasValue);
}

} // namespace
} // namespace halvane
