#pragma once

#include <QLineF>
#include <QPointF>

#include <span>
#include <vector>

namespace halvane {

/// The inked pieces of a dashed polyline: walking along it from its first point, `pattern` gives
/// alternately the lengths of a dash and of the gap after it (in the polyline's units), repeated;
/// `phase` is how far into the pattern the walk starts. A dash that runs over a vertex becomes one
/// segment per polyline segment it covers. Drawing the pieces with a solid pen and flat caps
/// gives the dashed line without Qt's stroker, whose cost grows far faster than the line's length.
/// A pattern that is empty, has an odd count, or has a negative, non-finite or all-zero length
/// inks the whole polyline.
std::vector<QLineF> dashedSegments(std::span<const QPointF> polyline, std::span<const double> pattern,
                                   double phase = 0.0);

} // namespace halvane
