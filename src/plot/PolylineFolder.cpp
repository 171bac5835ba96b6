/*
 * Reduces a stream of plot points to clipped polylines in the caller's output vector, which is
 * held by reference. Points that fall in the same device-pixel column are folded into a run that
 * keeps only its first, lowest, highest and last points. When the column changes, that run is
 * emitted as up to four vertices. Each vertex forms a segment with the previous one, and the
 * segment is clipped to the guard rectangle: a segment leaving the rectangle ends the current
 * polyline, and one entering it starts a new one. Non-finite points and breakLine emit the pending
 * run and the open polyline; polylines shorter than two points are dropped.
 */
#include "PolylineFolder.h"

#include <algorithm>
#include <cmath>

// A scale that is zero, negative, NaN or infinite falls back to 1, so column numbers stay finite.
PolylineFolder::PolylineFolder(const QRectF& guard, double deviceScale, std::vector<QPolygonF>& output)
    : m_guard(guard)
    , m_deviceScale(deviceScale > 0.0 && std::isfinite(deviceScale) ? deviceScale : 1.0)
    , m_output(output) {}

void PolylineFolder::add(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
        breakLine();
        return;
    }
    // Example: at scale 2, x = 10.3 and x = 10.4 both land in column floor(20.6) = floor(20.8) =
    // 20, while x = 10.6 lands in column 21.
    const double column = std::floor(x * m_deviceScale);
    const QPointF point(x, y);
    // Slot 0 is the first point, 1 the lowest y, 2 the highest y and 3 the last point; m_runOrder
    // records each slot's index within the run. The strict comparisons keep the earliest point on
    // ties.
    if (m_runLength > 0 && column == m_runColumn) {
        if (y < m_run[1].y()) {
            m_run[1] = point;
            m_runOrder[1] = m_runLength;
        }
        if (y > m_run[2].y()) {
            m_run[2] = point;
            m_runOrder[2] = m_runLength;
        }
        m_run[3] = point;
        m_runOrder[3] = m_runLength;
        ++m_runLength;
        return;
    }
    // A new column, or the first point after a flush: the finished run is emitted before this
    // point starts a run in all four slots.
    flushRun();
    m_runColumn = column;
    m_run.fill(point);
    m_runOrder.fill(0);
    m_runLength = 1;
}

// Clearing m_hasPrevious means the next vertex starts a fresh line instead of being joined across
// the gap.
void PolylineFolder::breakLine() {
    flushRun();
    finishPolyline();
    m_hasPrevious = false;
}

void PolylineFolder::flushRun() {
    if (m_runLength == 0) {
        return;
    }
    // First, then the two extremes in the order they occurred, then last; a point that holds
    // several roles is emitted once.
    std::size_t low = 1;
    std::size_t high = 2;
    if (m_runOrder[high] < m_runOrder[low]) {
        std::swap(low, high);
    }
    int previousOrder = -1;
    for (const std::size_t slot : {std::size_t{0}, low, high, std::size_t{3}}) {
        if (m_runOrder[slot] != previousOrder) {
            addVertex(m_run[slot]);
            previousOrder = m_runOrder[slot];
        }
    }
    m_runLength = 0;
}

// The first vertex after a break only becomes the polyline's start if it lies inside the guard.
void PolylineFolder::addVertex(const QPointF& point) {
    if (!m_hasPrevious) {
        m_previous = point;
        m_hasPrevious = true;
        if (m_guard.contains(point)) {
            m_current.append(point);
        }
        return;
    }
    const QPointF from = m_previous;
    m_previous = point;
    const bool isToInside = m_guard.contains(point);
    // Both ends inside: the segment is kept whole, and from seeds an empty polyline so the segment
    // is not lost.
    if (isToInside && m_guard.contains(from)) {
        if (m_current.isEmpty()) {
            m_current.append(from);
        }
        m_current.append(point);
        return;
    }
    QPointF clippedFrom = from;
    QPointF clippedTo = point;
    // The segment misses the rectangle entirely, so any open polyline ends here.
    if (!clipSegment(clippedFrom, clippedTo)) {
        finishPolyline();
        return;
    }
    // When the clipped start is not the polyline's last point (the segment enters from outside), a
    // new polyline starts at the entry point.
    if (m_current.isEmpty() || m_current.constLast() != clippedFrom) {
        finishPolyline();
        m_current.append(clippedFrom);
    }
    m_current.append(clippedTo);
    // A segment that leaves the rectangle ends the polyline at its exit point.
    if (!isToInside) {
        finishPolyline();
    }
}

// Liang-Barsky: the part of the segment inside the guard rectangle; false when nothing remains.
bool PolylineFolder::clipSegment(QPointF& from, QPointF& to) const {
    const double dx = to.x() - from.x();
    const double dy = to.y() - from.y();
    double t0 = 0.0;
    double t1 = 1.0;
    const auto clipEdge = [&](double p, double q) {
        if (p == 0.0) {
            return q >= 0.0;
        }
        const double r = q / p;
        if (p < 0.0) {
            if (r > t1) {
                return false;
            }
            t0 = std::max(t0, r);
        } else {
            if (r < t0) {
                return false;
            }
            t1 = std::min(t1, r);
        }
        return true;
    };
    if (!clipEdge(-dx, from.x() - m_guard.left()) || !clipEdge(dx, m_guard.right() - from.x()) ||
        !clipEdge(-dy, from.y() - m_guard.top()) || !clipEdge(dy, m_guard.bottom() - from.y())) {
        return false;
    }
    const QPointF start = from;
    from = QPointF(start.x() + t0 * dx, start.y() + t0 * dy);
    to = QPointF(start.x() + t1 * dx, start.y() + t1 * dy);
    return true;
}

// Reassigning after the move guarantees the next polyline starts empty.
void PolylineFolder::finishPolyline() {
    if (m_current.size() >= 2) {
        m_output.push_back(std::move(m_current));
    }
    m_current = QPolygonF();
}
