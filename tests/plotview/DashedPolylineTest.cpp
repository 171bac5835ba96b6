/*
 * Checks dashedSegments against a table of polylines, dash patterns and phases, comparing the
 * inked pieces it returns coordinate by coordinate within 1e-9. The cases cover where the phase
 * lands in the pattern, whole and negative phases wrapping round, a dash that crosses a vertex,
 * and the inputs for which every segment is inked whole (empty, odd-length, all-zero or negative
 * patterns) or the phase is ignored.
 */
#include "plotview/DashedPolyline.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace halvane;

namespace {

// The inked pieces as (x1, y1, x2, y2), for comparison within rounding.
using Piece = std::array<double, 4>;

// Flattens each QLineF into its four end coordinates so pieces can be compared with a tolerance
// instead of exact equality.
std::vector<Piece> piecesOf(const std::vector<QLineF>& lines) {
    std::vector<Piece> pieces;
    for (const QLineF& line : lines) {
        pieces.push_back({line.x1(), line.y1(), line.x2(), line.y2()});
    }
    return pieces;
}

void expectPieces(const std::vector<QLineF>& actual, const std::vector<Piece>& expected) {
    const std::vector<Piece> pieces = piecesOf(actual);
    // ASSERT, not EXPECT: on a count mismatch the test stops here, so the loop never indexes past
    // the shorter list.
    ASSERT_EQ(pieces.size(), expected.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_NEAR(pieces[i][k], expected[i][k], 1e-9) << "piece " << i << ", coordinate " << k;
        }
    }
}

} // namespace

TEST(DashedPolyline, CutsThePatternAlongTheLineFromItsPhase) {
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    const std::vector<QPointF> straight{{0.0, 0.0}, {20.0, 0.0}};
    // Right 6, then down 6: a dash of 5 starting at 4 turns the corner.
    const std::vector<QPointF> corner{{0.0, 0.0}, {6.0, 0.0}, {6.0, 6.0}};
    // Period 8, dash 5 then gap 3. Phase 2 leaves 3 of the first dash, giving 0..3, 6..11, 14..19;
    // phase −2 wraps to 6, inside the gap, so ink starts at 2.
    const std::vector<double> dashGap{5.0, 3.0};
    const std::vector<double> twoDashes{2.0, 1.0, 4.0, 1.0};
    // Corner case traced: phase 4 inks 0..1, gaps 1..4, then the next dash of 5 runs 4..6 along
    // the first leg and 3 more down to (6, 3).
    const struct {
        const char* name;
        std::vector<QPointF> polyline;
        std::vector<double> pattern;
        double phase;
        std::vector<Piece> expected;
    } cases[] = {
        {"from the start of a dash", straight, dashGap, 0.0, {{0, 0, 5, 0}, {8, 0, 13, 0}, {16, 0, 20, 0}}},
        {"two units into the dash", straight, dashGap, 2.0, {{0, 0, 3, 0}, {6, 0, 11, 0}, {14, 0, 19, 0}}},
        {"inside the gap", straight, dashGap, 6.0, {{2, 0, 7, 0}, {10, 0, 15, 0}, {18, 0, 20, 0}}},
        {"a phase of whole periods", straight, dashGap, 16.0, {{0, 0, 5, 0}, {8, 0, 13, 0}, {16, 0, 20, 0}}},
        {"a negative phase", straight, dashGap, -2.0, {{2, 0, 7, 0}, {10, 0, 15, 0}, {18, 0, 20, 0}}},
        {"a longer pattern",
         straight,
         twoDashes,
         0.0,
         {{0, 0, 2, 0}, {3, 0, 7, 0}, {8, 0, 10, 0}, {11, 0, 15, 0}, {16, 0, 18, 0}, {19, 0, 20, 0}}},
        {"a dash over a vertex is two pieces",
         corner,
         dashGap,
         4.0,
         {{0, 0, 1, 0}, {4, 0, 6, 0}, {6, 0, 6, 3}}},
        {"a single point draws nothing", {{1.0, 1.0}}, dashGap, 0.0, {}},
        {"no pattern inks every segment", corner, {}, 0.0, {{0, 0, 6, 0}, {6, 0, 6, 6}}},
        {"an odd pattern inks every segment", straight, {5.0}, 0.0, {{0, 0, 20, 0}}},
        {"a pattern of zeros inks every segment", straight, {0.0, 0.0}, 0.0, {{0, 0, 20, 0}}},
        {"a negative length inks every segment", straight, {5.0, -1.0}, 0.0, {{0, 0, 20, 0}}},
        {"a phase not a number starts at the start",
         straight,
         dashGap,
         notANumber,
         {{0, 0, 5, 0}, {8, 0, 13, 0}, {16, 0, 20, 0}}},
    };
    // SCOPED_TRACE tags each failure with the case name, since all cases share one body.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectPieces(dashedSegments(c.polyline, c.pattern, c.phase), c.expected);
    }
}
