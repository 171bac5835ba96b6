#include "MeasurementOverlayPainter.h"

#include "DashedPolyline.h"
#include "platform/PaletteColors.h"

#include <QPainter>
#include <QPen>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

namespace halvane {

namespace {

constexpr double curveStrokeWidth = 1.5;
// Dash patterns (dash, gap) in units of the stroke width: the continuum long, the Gaussian short,
// so the two read apart where they meet at the range's ends.
constexpr std::array<double, 2> continuumDashes{5.0, 3.0};
constexpr std::array<double, 2> gaussianDashes{1.5, 1.5};
// Curves are computed only this far beyond the plot area; the clip hides the rest, and a point
// mapped millions of points away never reaches the rasteriser.
constexpr double guardMargin = 16.0;
// More vertices than any screen has pixel columns: a bound, not a sampling choice.
constexpr int maximumCurveVertices = 40000;

bool isUsable(const Interval& interval) {
    return std::isfinite(interval.lo) && std::isfinite(interval.hi) &&
           std::isfinite(interval.hi - interval.lo) && interval.hi > interval.lo;
}

// The affine map from (Å, intensity) to the painter's logical points.
struct PlotMapping {
    QRectF area;
    Interval x;
    Interval y;

    double xOf(double wavelength) const {
        return area.left() + (wavelength - x.lo) / x.span() * area.width();
    }
    double yOf(double value) const { return area.bottom() - (value - y.lo) / y.span() * area.height(); }
};

// The part of the segment inside `box` (Liang–Barsky), absent when none of it is.
std::optional<QLineF> clippedSegment(QPointF from, QPointF to, const QRectF& box) {
    const double dx = to.x() - from.x();
    const double dy = to.y() - from.y();
    double enter = 0.0;
    double leave = 1.0;
    const auto narrow = [&](double p, double q) {
        if (p == 0.0) {
            return q >= 0.0;
        }
        const double t = q / p;
        if (p < 0.0) {
            enter = std::max(enter, t);
        } else {
            leave = std::min(leave, t);
        }
        return enter <= leave;
    };
    if (!narrow(-dx, from.x() - box.left()) || !narrow(dx, box.right() - from.x()) ||
        !narrow(-dy, from.y() - box.top()) || !narrow(dy, box.bottom() - from.y())) {
        return std::nullopt;
    }
    return QLineF(from + enter * QPointF(dx, dy), from + leave * QPointF(dx, dy));
}

// Strokes a polyline dashed, `phase` (points) into the pattern at its first point. The dashes are
// cut here and drawn as single segments, which Qt draws along its direct line path; its own dashed
// stroker costs several times more for a curve with a vertex per pixel column. Square caps close
// the seams where a dash turns at a vertex; each dash is cut one stroke width shorter (and its gap
// as much longer) so that with its caps it shows its full length.
void strokeDashed(QPainter& painter, std::span<const QPointF> polyline, const std::array<double, 2>& dashes,
                  double phase, const QColor& color) {
    const std::array<double, 2> cut{(dashes[0] - 1.0) * curveStrokeWidth,
                                    (dashes[1] + 1.0) * curveStrokeWidth};
    const std::vector<QLineF> pieces = dashedSegments(polyline, cut, phase - curveStrokeWidth / 2.0);
    if (pieces.empty()) {
        return;
    }
    QPen pen(color, curveStrokeWidth);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    painter.drawLines(pieces.data(), static_cast<int>(pieces.size()));
}

double deviceColumnsPerPoint(const QPainter& painter) {
    const QTransform transform = painter.deviceTransform();
    const double scale = std::hypot(transform.m11(), transform.m12());
    return scale > 0.0 && std::isfinite(scale) ? scale : 1.0;
}

void paintContinuum(QPainter& painter, const PlotMapping& map, const QRectF& guard,
                    const MeasurementOverlay& overlay, const QColor& color) {
    const std::optional<Interval> span = continuumDrawnSpan(overlay);
    if (!span) {
        return;
    }
    const ContinuumLine& line = *overlay.continuum;
    const QPointF from(map.xOf(span->lo), map.yOf(line.at(span->lo)));
    const QPointF to(map.xOf(span->hi), map.yOf(line.at(span->hi)));
    const std::optional<QLineF> shown = clippedSegment(from, to, guard);
    if (!shown || !std::isfinite(shown->length())) {
        return;
    }
    // The dashes stay fixed to the line's start, so they do not crawl along it while the view pans.
    const double skipped = QLineF(from, shown->p1()).length();
    const std::array<QPointF, 2> ends{shown->p1(), shown->p2()};
    strokeDashed(painter, ends, continuumDashes, std::isfinite(skipped) ? skipped : 0.0, color);
}

void paintGaussian(QPainter& painter, const PlotMapping& map, const QRectF& guard,
                   const MeasurementOverlay& overlay, const QColor& color) {
    if (!overlay.lineRange || !overlay.gaussian || !overlay.continuum) {
        return;
    }
    const Interval visible{std::max(overlay.lineRange->lo, map.x.lo),
                           std::min(overlay.lineRange->hi, map.x.hi)};
    if (!(visible.hi > visible.lo)) {
        return;
    }
    const GaussianCurve& curve = *overlay.gaussian;
    const ContinuumLine& continuum = *overlay.continuum;
    const double widthColumns = (map.xOf(visible.hi) - map.xOf(visible.lo)) * deviceColumnsPerPoint(painter);
    const int vertices = std::clamp(static_cast<int>(std::ceil(widthColumns)) + 1, 2, maximumCurveVertices);
    // Values far above or below the area are held just beyond it: within one pixel column the
    // segment that leaves the area keeps its visible part.
    const double yLow = guard.top();
    const double yHigh = guard.bottom();
    std::vector<QPolygonF> pieces(1);
    for (int i = 0; i < vertices; ++i) {
        const double wavelength =
            i == vertices - 1
                ? visible.hi
                : visible.lo + (visible.hi - visible.lo) * (static_cast<double>(i) / (vertices - 1));
        const double offset = (wavelength - curve.centre) / curve.sigma;
        const double value = continuum.at(wavelength) + curve.amplitude * std::exp(-0.5 * offset * offset);
        const double y = map.yOf(value);
        if (!std::isfinite(y)) {
            // A value that is not a number breaks the line instead of joining across it.
            if (!pieces.back().isEmpty()) {
                pieces.emplace_back();
            }
            continue;
        }
        pieces.back().append(QPointF(map.xOf(wavelength), std::clamp(y, yLow, yHigh)));
    }
    for (const QPolygonF& piece : pieces) {
        strokeDashed(painter, piece, gaussianDashes, 0.0, color);
    }
}

} // namespace

QColor sidebandBandColor(bool isDarkAppearance) {
    return isDarkAppearance ? QColor(150, 175, 225, 64) : QColor(96, 128, 184, 52);
}

std::optional<Interval> continuumDrawnSpan(const MeasurementOverlay& overlay) {
    if (!overlay.continuum) {
        return std::nullopt;
    }
    std::optional<Interval> span = overlay.lineRange;
    for (const Interval& window : overlay.continuumWindows) {
        span = span ? Interval{std::min(span->lo, window.lo), std::max(span->hi, window.hi)} : window;
    }
    return span;
}

void paintMeasurementBands(QPainter& painter, const QRectF& plotArea, const Interval& xDomain,
                           const MeasurementOverlay& overlay, const ChartStyle& style) {
    if (overlay.sidebandWindows.empty() || !isUsable(xDomain) || plotArea.isEmpty()) {
        return;
    }
    const PlotMapping map{plotArea, xDomain, Interval{0.0, 1.0}};
    painter.save();
    painter.setClipRect(plotArea, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor tint = sidebandBandColor(style.isDark);
    for (const Interval& window : overlay.sidebandWindows) {
        // Each end held at the area's edge, so a window far outside the view maps to no width.
        const double left =
            std::clamp(map.xOf(std::min(window.lo, window.hi)), plotArea.left(), plotArea.right());
        const double right =
            std::clamp(map.xOf(std::max(window.lo, window.hi)), plotArea.left(), plotArea.right());
        if (right > left) {
            painter.fillRect(QRectF(left, plotArea.top(), right - left, plotArea.height()), tint);
        }
    }
    painter.restore();
}

void paintMeasurementCurves(QPainter& painter, const QRectF& plotArea, const Interval& xDomain,
                            const Interval& yRange, const MeasurementOverlay& overlay,
                            const ChartStyle& style) {
    if (!overlay.continuum || !isUsable(xDomain) || !isUsable(yRange) || plotArea.isEmpty()) {
        return;
    }
    const PlotMapping map{plotArea, xDomain, yRange};
    const QRectF guard = plotArea.adjusted(-guardMargin, -guardMargin, guardMargin, guardMargin);
    const QColor color = resolveSeriesColor(overlay.color, style.isDark);
    painter.save();
    painter.setClipRect(plotArea, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    paintContinuum(painter, map, guard, overlay, color);
    paintGaussian(painter, map, guard, overlay, color);
    painter.restore();
}

} // namespace halvane
