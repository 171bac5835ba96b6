/*
 * Checks lineLabelRows and lineLabelRect. lineLabelRows gives each line label a row index, or
 * none, from the row geometry, the plot height and obstacle rectangles such as a legend.
 * lineLabelRect turns a label and its row into a rectangle. A table covers the first-free-row rule
 * and its limits. A long generated run checks that placed rectangles stay within maxLineLabelRows
 * and the plot, and overlap neither the legend nor each other.
 */
#include "plot/LineLabelRows.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace halvane;

namespace {

using Rows = std::vector<std::optional<int>>;

constexpr LineLabelRowGeometry rows{10.0, 104.0}; // labels 100 long, 4 points between rows

LineLabelBox box(double x, double length = 100.0) {
    // Labels are 20 wide across x, so box(50) and box(70) only touch, while box(60) overlaps
    // box(50).
    return {x, 20.0, length};
}

} // namespace

TEST(LineLabelRows, EachLabelTakesTheFirstFreeRow) {
    const std::optional<int> out;
    // Reading the geometry as a first top of 10 and 104 between tops, row 1 ends at 214 and row 2
    // at 318, so a 230-high plot keeps two rows. The top row is used even when the plot is shorter
    // than one label.
    const struct {
        const char* name;
        std::vector<LineLabelBox> labels;
        double plotHeight;
        std::vector<QRectF> obstacles;
        Rows expected;
    } cases[] = {
        {"apart: all in the top row", {box(50), box(80), box(200)}, 600, {}, {0, 0, 0}},
        {"boxes that only touch share a row", {box(50), box(70)}, 600, {}, {0, 0}},
        {"a neighbour closer than a box moves down", {box(50), box(60), box(75)}, 600, {}, {0, 1, 0}},
        {"a crowd fills four rows, the rest is left out",
         {box(50), box(52), box(54), box(56), box(58), box(60)},
         600,
         {},
         {0, 1, 2, 3, out, out}},
        {"a freed row is used again further on", {box(50), box(55), box(65), box(90)}, 600, {}, {0, 1, 2, 0}},
        {"no row below the plot's bottom", {box(50), box(55), box(60)}, 230, {}, {0, 1, out}},
        {"the top row even when the plot is too short", {box(50), box(55)}, 40, {}, {0, out}},
        {"a label under the legend moves below it",
         {box(30), box(300)},
         600,
         {QRectF(250, 10, 120, 60)},
         {0, 1}},
        {"a legend as tall as the plot leaves its labels out",
         {box(300), box(500)},
         600,
         {QRectF(250, 0, 120, 600)},
         {out, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lineLabelRows(c.labels, rows, c.plotHeight, c.obstacles), c.expected) << c.name;
    }
}

TEST(LineLabelRows, PlacedLabelsNeverOverlapEachOtherOrTheLegend) {
    // A dense, uneven run of labels of mixed lengths, as a crowded catalogue gives.
    std::vector<LineLabelBox> labels;
    double x = 5.0;
    for (int i = 0; i < 200; ++i) {
        // Uneven steps of 0 to 19.8 and lengths of 60 to 100 pack the labels closely enough that
        // many must leave the top row.
        x += (i * 7919 % 23) * 0.9;
        labels.push_back(box(x, 60.0 + (i * 104729 % 41)));
    }
    const LineLabelRowGeometry geometry{10.0, 105.0};
    const std::vector<QRectF> legend{QRectF(800, 10, 150, 80)};
    const Rows placed = lineLabelRows(labels, geometry, 500.0, legend);
    std::vector<QRectF> rects;
    int movedDown = 0;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (placed[i]) {
            ASSERT_LT(*placed[i], maxLineLabelRows);
            movedDown += *placed[i] > 0 ? 1 : 0;
            rects.push_back(lineLabelRect(labels[i], *placed[i], geometry));
        }
    }
    ASSERT_GT(movedDown, 10) << "the run is dense enough to need rows";
    for (std::size_t i = 0; i < rects.size(); ++i) {
        EXPECT_FALSE(rects[i].intersected(legend.front()).isValid()) << "label " << i << " over the legend";
        EXPECT_LE(rects[i].bottom(), 500.0);
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            const QRectF common = rects[i].intersected(rects[j]);
            // Touching edges are allowed; only a shared area of positive width and height counts
            // as an overlap.
            EXPECT_TRUE(common.width() <= 0.0 || common.height() <= 0.0) << "labels " << i << " and " << j;
        }
    }
}
