/*
 * Folds a stream of points into clipped polylines in two stages. add, and the batched addAll,
 * group consecutive points by device pixel column and track each run's first, lowest, highest and
 * last point. flushRun emits those points as vertices when the column changes. addVertex joins
 * each vertex to the one before it, cutting the segment to the guard rectangle, and finishPolyline
 * hands every polyline of two or more vertices to the output. breakLine must follow the last
 * point, or the final run and polyline are never written out.
 */
#include "PolylineFolder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

namespace halvane {

namespace {

// floor() without a library call on targets lacking a rounding instruction; this runs for every
// sample of a window.
inline double columnOf(double scaledX) {
    // The cast truncates toward zero, so a negative non-integer comes out one too high and is
    // stepped down: -2.5 truncates to -2, which is above -2.5, giving -3. Past the bound the cast
    // could overflow, so std::floor takes over.
    if (std::abs(scaledX) < 1.0e15) {
        const auto truncated = static_cast<long long>(scaledX);
        return static_cast<double>(scaledX < static_cast<double>(truncated) ? truncated - 1 : truncated);
    }
    return std::floor(scaledX);
}

// `condition ? a : b` through the bits, which the compiler keeps free of branches.
inline double selected(bool condition, double a, double b) {
    // 0 - 1 wraps to all ones, so a true condition keeps every bit of a and a false one every bit
    // of b.
    const std::uint64_t mask = std::uint64_t{0} - static_cast<std::uint64_t>(condition);
    return std::bit_cast<double>((std::bit_cast<std::uint64_t>(a) & mask) |
                                 (std::bit_cast<std::uint64_t>(b) & ~mask));
}

// QRectF::contains is not inline; this runs for every vertex.
inline bool isInside(const QRectF& rect, const QPointF& point) {
    return point.x() >= rect.left() && point.x() <= rect.right() && point.y() >= rect.top() &&
           point.y() <= rect.bottom();
}

} // namespace

PolylineFolder::PolylineFolder(const QRectF& guard, double deviceScale, std::vector<QPolygonF>& output)
    : m_guard(guard)
    , m_deviceScale(deviceScale > 0.0 && std::isfinite(deviceScale) ? deviceScale : 1.0)
    , m_output(output) {}

void PolylineFolder::add(double x, double y) {
    // A NaN or infinite coordinate ends the current run and polyline; the next finite point starts
    // afresh.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        breakLine();
        return;
    }
    const double column = columnOf(x * m_deviceScale);
    const QPointF point(x, y);
    if (m_runLength > 0 && column == m_runColumn) {
        // Noisy data makes these comparisons unpredictable: select instead of branching.
        const bool isLower = y < m_runLowY;
        const bool isHigher = y > m_runHighY;
        m_runLowX = selected(isLower, x, m_runLowX);
        m_runLowY = std::min(y, m_runLowY);
        // Strict comparisons keep the first of tied extremes, and its position in the run is
        // recorded so that flushRun can emit the extremes in the order they came.
        m_runOrder[1] = isLower ? m_runLength : m_runOrder[1];
        m_runHighX = selected(isHigher, x, m_runHighX);
        m_runHighY = std::max(y, m_runHighY);
        m_runOrder[2] = isHigher ? m_runLength : m_runOrder[2];
        m_run[3] = point;
        m_runOrder[3] = m_runLength;
        ++m_runLength;
        return;
    }
    // In a new column the finished run becomes vertices, and the point fills all four slots with
    // order 0, so a run of one point yields one vertex.
    flushRun();
    m_runColumn = column;
    m_run.fill(point);
    m_runLowX = m_runHighX = x;
    m_runLowY = m_runHighY = y;
    m_runOrder.fill(0);
    m_runLength = 1;
}

template <typename Element, typename Mapping>
void PolylineFolder::addAll(std::span<const Element> elements, Mapping map) {
    const double scale = m_deviceScale;
    std::size_t i = 0;
    while (i < elements.size()) {
        // The run of the current column lives in locals until the column changes.
        if (m_runLength == 0) {
            const auto [x, y] = map(elements[i]);
            add(x, y);
            ++i;
            continue;
        }
        const double column = m_runColumn;
        const double columnEnd = column + 1.0;
        double lowX = m_runLowX;
        double lowY = m_runLowY;
        double highX = m_runHighX;
        double highY = m_runHighY;
        int lowOrder = m_runOrder[1];
        int highOrder = m_runOrder[2];
        int length = m_runLength;
        double lastX = m_run[3].x();
        double lastY = m_run[3].y();
        double nextX = 0.0;
        double nextY = 0.0;
        bool hasNext = false;
        for (; i < elements.size(); ++i) {
            const auto [x, y] = map(elements[i]);
            // Same column and a finite y (y - y is 0 exactly then); a non-finite x fails the range.
            const double scaledX = x * scale;
            if (!(scaledX >= column && scaledX < columnEnd && y - y == 0.0)) {
                nextX = x;
                nextY = y;
                hasNext = true;
                break;
            }
            const bool isLower = y < lowY;
            const bool isHigher = y > highY;
            lowX = selected(isLower, x, lowX);
            lowY = std::min(y, lowY);
            lowOrder = isLower ? length : lowOrder;
            highX = selected(isHigher, x, highX);
            highY = std::max(y, highY);
            highOrder = isHigher ? length : highOrder;
            lastX = x;
            lastY = y;
            ++length;
        }
        m_runLowX = lowX;
        m_runLowY = lowY;
        m_runHighX = highX;
        m_runHighY = highY;
        m_runOrder[1] = lowOrder;
        m_runOrder[2] = highOrder;
        m_runOrder[3] = length - 1;
        m_run[3] = QPointF(lastX, lastY);
        m_runLength = length;
        // The point that ended the run goes to add after the write-back, which either starts the
        // next column's run or breaks the line.
        if (hasNext) {
            add(nextX, nextY);
            ++i;
        }
    }
}

void PolylineFolder::addMapped(std::span<const PlotPoint> points, double xLo, double xScale, double originX,
                               double yLo, double yScale, double originY) {
    addAll(points, [=](const PlotPoint& point) {
        return std::pair(originX + (point.x - xLo) * xScale, originY - (point.y - yLo) * yScale);
    });
}

void PolylineFolder::addAffine(std::span<const DataPoint> samples, double xPerWavelength, double xOffset,
                               double yPerIntensity, double yOffset) {
    addAll(samples, [=](const DataPoint& sample) {
        return std::pair(sample.wavelength * xPerWavelength + xOffset,
                         sample.intensity * yPerIntensity + yOffset);
    });
}

void PolylineFolder::breakLine() {
    flushRun();
    finishPolyline();
    // Without this, the next vertex would be joined to the last one across the gap.
    m_hasPrevious = false;
}

void PolylineFolder::flushRun() {
    if (m_runLength == 0) {
        return;
    }
    m_run[1] = QPointF(m_runLowX, m_runLowY);
    m_run[2] = QPointF(m_runHighX, m_runHighY);
    // First, then the two extremes in the order they occurred, then last; a point that holds
    // several roles is emitted once.
    std::size_t low = 1;
    std::size_t high = 2;
    // Orders are positions in the run, so the earlier extreme goes first; equal orders occur only
    // when both are 0, and then nothing is swapped.
    if (m_runOrder[high] < m_runOrder[low]) {
        std::swap(low, high);
    }
    int previousOrder = -1;
    // Orders never decrease along these slots (the last point is at length - 1), so comparing with
    // the previous slot removes every duplicate. Example: y values 3, 1, 4, 1, 5 give orders 0, 1,
    // 4, 4: first, lowest and last are emitted, the highest once as the last.
    for (const std::size_t slot : {std::size_t{0}, low, high, std::size_t{3}}) {
        if (m_runOrder[slot] != previousOrder) {
            addVertex(m_run[slot]);
            previousOrder = m_runOrder[slot];
        }
    }
    m_runLength = 0;
}

void PolylineFolder::addVertex(const QPointF& point) {
    // The first vertex after a break opens the polyline only when it lies inside the guard; an
    // outside one just becomes the start of the next segment.
    if (!m_hasPrevious) {
        m_previous = point;
        m_hasPrevious = true;
        if (isInside(m_guard, point)) {
            m_current.append(point);
        }
        return;
    }
    const QPointF from = m_previous;
    m_previous = point;
    const bool isToInside = isInside(m_guard, point);
    if (isToInside && isInside(m_guard, from)) {
        if (m_current.isEmpty()) {
            m_current.append(from);
        }
        m_current.append(point);
        return;
    }
    // m_previous keeps the unclipped point, so the next segment is clipped from where the line
    // really is.
    QPointF clippedFrom = from;
    QPointF clippedTo = point;
    if (!clipSegment(clippedFrom, clippedTo)) {
        finishPolyline();
        return;
    }
    // A clipped start that is not the polyline's end means the line re-enters the guard, so a new
    // polyline begins there.
    if (m_current.isEmpty() || m_current.constLast() != clippedFrom) {
        finishPolyline();
        m_current.append(clippedFrom);
    }
    m_current.append(clippedTo);
    // The line leaves the guard at clippedTo, so the polyline is closed there.
    if (!isToInside) {
        finishPolyline();
    }
}

// Liang-Barsky: the part of the segment inside the guard rectangle; false when nothing remains.
bool PolylineFolder::clipSegment(QPointF& from, QPointF& to) const {
    // The segment is from + t(dx, dy) for t in [0, 1]; each edge narrows [t0, t1], an entering
    // edge (p < 0) raising t0 and a leaving one lowering t1. Example: from (-10, 5) to (10, 5)
    // with left 0 gives p = -20, q = -10, r = 0.5, so the start moves to (0, 5).
    const double dx = to.x() - from.x();
    const double dy = to.y() - from.y();
    double t0 = 0.0;
    double t1 = 1.0;
    const auto clipEdge = [&](double p, double q) {
        // A segment parallel to an edge survives only when it lies on the inner side of it.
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

void PolylineFolder::finishPolyline() {
    // A polyline of one vertex draws nothing and is dropped.
    if (m_current.size() >= 2) {
        m_output.push_back(std::move(m_current));
    }
    m_current = QPolygonF();
}

} // namespace halvane
