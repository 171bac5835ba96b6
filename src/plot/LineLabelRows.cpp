/*
 * Places spectral line labels greedily. Each label, in input order, tries rows from the top down
 * and takes the first one that is clear of obstacles and of earlier placed labels. lineLabelRect
 * gives the box for a label in a row.
 */
#include "LineLabelRows.h"

namespace halvane {

namespace {

// Strict overlap: boxes that only share an edge leave both readable.
bool overlaps(const QRectF& a, const QRectF& b) {
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

} // namespace

QRectF lineLabelRect(const LineLabelBox& label, int row, const LineLabelRowGeometry& rows) {
    // Example: firstRowTop 4, rowPitch 20 and row 2 give a top of 44; the box is centred on
    // centreX.
    return {label.centreX - label.thickness / 2.0, rows.firstRowTop + row * rows.rowPitch, label.thickness,
            label.length};
}

std::vector<std::optional<int>> lineLabelRows(std::span<const LineLabelBox> labels,
                                              const LineLabelRowGeometry& rows, double plotHeight,
                                              std::span<const QRectF> obstacles) {
    std::vector<std::optional<int>> placed(labels.size());
    std::vector<QRectF> taken;
    taken.reserve(labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        for (int row = 0; row < maxLineLabelRows; ++row) {
            const QRectF rect = lineLabelRect(labels[i], row, rows);
            // Row 0 is never rejected for height, so a label always gets at least the top-row
            // test.
            if (row > 0 && rect.bottom() > plotHeight) {
                break;
            }
            bool isFree = true;
            for (const QRectF& obstacle : obstacles) {
                isFree = isFree && !overlaps(rect, obstacle);
            }
            for (const QRectF& other : taken) {
                isFree = isFree && !overlaps(rect, other);
            }
            if (isFree) {
                placed[i] = row;
                // Only placed boxes block later labels; a label left out takes no room.
                taken.push_back(rect);
                break;
            }
        }
    }
    return placed;
}

} // namespace halvane
