#pragma once

#include "plot/PlotGeometry.h"

#include <QPointF>
#include <QPolygonF>
#include <QRectF>

#include <array>
#include <span>
#include <vector>

namespace halvane {

/// Turns the points of one chart line (logical coordinates, in drawing order) into the polylines to
/// stroke. Runs of consecutive points that fall into one device pixel column are folded to the run's
/// first, lowest, highest and last point, in their original order: the folded line covers the same
/// pixels as the full one, so a window of a million samples costs a few thousand segments. Points
/// that are not finite break the line, and segments are cut to the guard rectangle so that points
/// mapped far outside the visible area never reach the rasteriser.
class PolylineFolder {
public:
    /// `deviceScale` is the number of device pixels per logical unit along x; finished polylines
    /// (at least two vertices each) are appended to `output`.
    PolylineFolder(const QRectF& guard, double deviceScale, std::vector<QPolygonF>& output);

    /// The next point of the line.
    void add(double x, double y);

    /// Adds chart points mapped to (originX + (x - xLo) x xScale, originY - (y - yLo) x yScale):
    /// the same as calling add for each, with the run state kept in registers.
    void addMapped(std::span<const PlotPoint> points, double xLo, double xScale, double originX, double yLo,
                   double yScale, double originY);

    /// Adds stored samples mapped to (wavelength x xPerWavelength + xOffset, intensity x
    /// yPerIntensity + yOffset), the same as calling add for each: the plot and device mappings of a
    /// series line are both affine, so the line is folded straight from its samples.
    void addAffine(std::span<const DataPoint> samples, double xPerWavelength, double xOffset,
                   double yPerIntensity, double yOffset);

    /// Ends the current polyline; the next point starts a new one. Call once after the last point.
    void breakLine();

private:
    template <typename Element, typename Mapping> void addAll(std::span<const Element> elements, Mapping map);
    void flushRun();
    void addVertex(const QPointF& point);
    bool clipSegment(QPointF& from, QPointF& to) const;
    void finishPolyline();

    QRectF m_guard;
    double m_deviceScale = 1.0;
    std::vector<QPolygonF>& m_output;
    QPolygonF m_current;
    QPointF m_previous;
    bool m_hasPrevious = false;
    std::array<QPointF, 4> m_run; ///< first, lowest y, highest y, last (extremes filled on flush)
    double m_runLowX = 0.0;
    double m_runLowY = 0.0;
    double m_runHighX = 0.0;
    double m_runHighY = 0.0;
    std::array<int, 4> m_runOrder{}; ///< position of each inside the run
    int m_runLength = 0;
    double m_runColumn = 0.0;
};

} // namespace halvane
