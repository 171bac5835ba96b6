#pragma once

#include <QRectF>

#include <optional>
#include <span>
#include <vector>

namespace halvane {

/// The most rows spectral line labels are stacked in; a label that finds no free row is left out.
inline constexpr int maxLineLabelRows = 4;

/// One spectral line label as the plot area sees it, in points with the origin at the area's top
/// left: the label box hangs down from its row's top, centred on its line.
struct LineLabelBox {
    double centreX = 0.0;   ///< x of the line
    double thickness = 0.0; ///< the box's extent along x (text height plus margins, the box is rotated)
    double length = 0.0;    ///< the box's extent along y (text width plus margins)
};

/// Where the label rows lie: the first row's top edge and the distance from one row's top to the
/// next, in points.
struct LineLabelRowGeometry {
    double firstRowTop = 0.0;
    double rowPitch = 0.0;
};

/// The rectangle a label takes in `row`.
QRectF lineLabelRect(const LineLabelBox& label, int row, const LineLabelRowGeometry& rows);

/// The row of every label (0 = top), or none for a label left out. Labels are placed in the given
/// order, which is wavelength order: each takes the first of the `maxLineLabelRows` rows where it
/// overlaps no label placed before it and no `obstacle` (the legend) and stays within
/// `plotHeight`; the top row is always allowed the height, since a label there is the only
/// way to show it at all. Labels may touch but never overlap.
std::vector<std::optional<int>> lineLabelRows(std::span<const LineLabelBox> labels,
                                              const LineLabelRowGeometry& rows, double plotHeight,
                                              std::span<const QRectF> obstacles);

} // namespace halvane
