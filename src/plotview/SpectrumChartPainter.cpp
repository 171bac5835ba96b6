#include "SpectrumChartPainter.h"

#include "ColumnLineRasterizer.h"
#include "MeasurementOverlayPainter.h"
#include "OverlayPalette.h"
#include "PolylineFolder.h"
#include "SpectralLinesPainter.h"
#include "platform/PaletteColors.h"
#include "plot/AxisFormat.h"
#include "plot/ChartPoints.h"
#include "plot/LegendCorner.h"
#include "plot/XAxisMarks.h"
#include "reduction/SpectrumReduction.h"
#include "support/UpperVectorState.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>

namespace halvane {

using namespace Qt::StringLiterals;

namespace {

constexpr double minorTickLength = 8.0;
constexpr double majorTickLength = 12.0;
constexpr double yTickLength = 12.0;
constexpr double tickStrokeWidth = 1.5;
constexpr double labelGap = 14.0;           // between the axis line and its labels
constexpr double labelMinimumSpacing = 4.0; // between two kept y labels
constexpr double xLabelMinimumGap = 8.0;    // between two x labels: the stride is chosen to keep it
constexpr double frameStrokeWidth = 1.5;
constexpr double xTitleSpacing = 8.0; // between the chart and the x axis title
constexpr double lineStrokeWidth = 1.0;
constexpr double lineMiterLimit = 10.0;
constexpr double edgeMargin = 2.0; // keeps the outermost label glyphs off the bounds

// Segments are cut to the plot area widened by this much before they reach the rasteriser, so a
// point mapped millions of pixels away (huge shifts) never meets its fixed-point arithmetic.
constexpr double guardMargin = 16.0;

// The legend: a framed box inside the plot area's upper right corner.
constexpr double legendInset = 10.0;
constexpr double legendPadding = 7.0;
constexpr double legendRowSpacing = 2.0;
constexpr double legendSampleLength = 22.0;
constexpr double legendSampleWidth = 2.0;
constexpr double legendSampleGap = 6.0;
constexpr double legendFrameWidth = 1.0;
constexpr double legendFillOpacity = 0.9;
constexpr double legendMaxWidthFraction = 0.45;

struct AxisLabel {
    double position = 0.0; // x (x axis) or y (y axis) of the labelled value, in points
    QString text;
    double width = 0.0;
};

// The chart's geometry and axis marks: everything that is decided before anything is drawn.
struct ChartLayout {
    QRectF plotArea;
    QRectF xTitleRect;
    QString xTitle;
    bool isXUsable = false;
    bool isYUsable = false;
    Interval yRange{0.0, 1.0};
    std::vector<double> minorTicks; // x positions, points
    std::vector<double> majorTicks; // x positions, points
    std::vector<AxisLabel> xLabels; // every label at the label stride, left to right
    std::vector<double> yTicks;     // y positions, points
    std::vector<AxisLabel> yLabels; // kept after thinning, top to bottom
    double labelHeight = 0.0;
};

bool isFiniteInterval(const Interval& interval) {
    return std::isfinite(interval.lo) && std::isfinite(interval.hi) &&
           std::isfinite(interval.hi - interval.lo);
}

bool isUsableDomain(const Interval& interval) {
    return isFiniteInterval(interval) && interval.hi > interval.lo;
}

QFontMetricsF metricsFor(const QFont& font, const QPaintDevice* device) {
    return device ? QFontMetricsF(font, device) : QFontMetricsF(font);
}

std::vector<std::vector<PlotPoint>> computeLinePoints(const SpectrumChartInputs& inputs,
                                                      const std::vector<ChartLine>& lines) {
    std::vector<std::vector<PlotPoint>> points;
    points.reserve(lines.size());
    for (const ChartLine& line : lines) {
        if (line.overlayIndex < 0) {
            points.push_back(chartPointsForSeries(*line.series, inputs));
        } else {
            points.push_back(chartPointsForOverlay(
                *line.series, inputs.view.velocityOverlays[static_cast<std::size_t>(line.overlayIndex)],
                line.overlayIndex, inputs));
        }
    }
    return points;
}

// What one line is drawn through: its plot points, or, for a series line whose points are not
// needed otherwise, its stored samples, mapped on the fly (the plot mapping of a series is affine).
struct LineData {
    std::vector<PlotPoint> points;
    ChartSamples samples;
    bool usesSamples = false;
};

std::vector<LineData> computeLineData(const SpectrumChartInputs& inputs, const std::vector<ChartLine>& lines,
                                      bool needsPoints) {
    std::vector<LineData> data(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ChartLine& line = lines[i];
        if (line.overlayIndex >= 0) {
            data[i].points = chartPointsForOverlay(
                *line.series, inputs.view.velocityOverlays[static_cast<std::size_t>(line.overlayIndex)],
                line.overlayIndex, inputs);
        } else if (needsPoints) {
            data[i].points = chartPointsForSeries(*line.series, inputs);
        } else {
            data[i].samples = chartSamplesForSeries(*line.series, inputs);
            data[i].usesSamples = true;
        }
    }
    return data;
}

// The y range the axis shows: the given domain (a zero-width one widened like a flat series), or the
// chart's own choice from the drawn points; absent when it is not finite.
std::optional<Interval> shownYRange(const SpectrumChartInputs& inputs,
                                    std::span<const std::vector<PlotPoint>> linePoints) {
    Interval range = inputs.yDomain ? *inputs.yDomain : automaticYRange(linePoints);
    if (range.hi == range.lo) {
        range = paddedIntensityInterval(range.lo, range.hi);
    }
    if (!isUsableDomain(range)) {
        return std::nullopt;
    }
    return range;
}

// The labels kept by greedy thinning; `extents` are their spans along the axis, in label order.
std::vector<AxisLabel> thinnedLabels(std::vector<AxisLabel> labels, const std::vector<Interval>& extents) {
    std::vector<AxisLabel> kept;
    for (const int index : thinnedLabelIndices(extents, labelMinimumSpacing)) {
        kept.push_back(std::move(labels[static_cast<std::size_t>(index)]));
    }
    return kept;
}

ChartLayout computeLayout(const QRectF& bounds, const SpectrumChartInputs& inputs, const ChartStyle& style,
                          const QPaintDevice* device, const std::optional<Interval>& yRange) {
    ChartLayout layout;
    const QFontMetricsF labelMetrics = metricsFor(style.axisLabelFont, device);
    const QFontMetricsF titleMetrics = metricsFor(style.titleFont3, device);
    layout.labelHeight = labelMetrics.height();

    layout.xTitle = xAxisTitle(inputs.view.xAxisMode);
    const double titleHeight = titleMetrics.height();
    layout.xTitleRect = QRectF(bounds.left(), bounds.bottom() - titleHeight, bounds.width(), titleHeight);
    const double chartBottom = layout.xTitleRect.top() - xTitleSpacing;

    // Y labels decide the left margin, x labels the right one; positions follow once the area is known.
    layout.isYUsable = yRange.has_value();
    std::vector<double> yValues;
    std::vector<AxisLabel> yLabels;
    double yLabelWidth = 0.0;
    if (yRange) {
        layout.yRange = *yRange;
        const AxisNumberFormat format = yAxisLabelFormat(inputs.yDomain);
        yValues = niceTickValues(*yRange, 6, minimumLabelStep(format));
        for (const double value : yValues) {
            AxisLabel label{value, formatAxisNumber(value, format), 0.0};
            label.width = labelMetrics.horizontalAdvance(label.text);
            yLabelWidth = std::max(yLabelWidth, label.width);
            yLabels.push_back(std::move(label));
        }
    }

    const Interval& xDomain = inputs.xDomain;
    layout.isXUsable = isUsableDomain(xDomain);
    const double yMargin = yLabels.empty() ? yTickLength : yLabelWidth + labelGap;
    const auto leftMarginFor = [&](double xLabelWidth) {
        return edgeMargin + std::max(yMargin, xLabelWidth / 2.0);
    };
    const auto rightMarginFor = [&](double xLabelWidth) {
        return edgeMargin + std::max(frameStrokeWidth, xLabelWidth / 2.0);
    };
    const auto plotWidthFor = [&](double xLabelWidth) {
        return std::max(0.0, bounds.width() - leftMarginFor(xLabelWidth) - rightMarginFor(xLabelWidth));
    };
    std::vector<double> minorValues;
    std::vector<double> majorValues;
    std::vector<AxisLabel> xLabels;
    double xLabelWidth = 0.0;
    if (layout.isXUsable) {
        const XLabelWidth measure = [&](double value, int digits) {
            return labelMetrics.horizontalAdvance(xTickLabelText(value, digits, inputs.xLabelFormatter));
        };
        // The labels' own widths set the side margins and so narrow the plot they are spread over:
        // the stride is chosen again at the narrower width until its labels fit there.
        XAxisMarks marks =
            chooseXAxisMarks(inputs.view.xAxisMode, xDomain, plotWidthFor(0.0), measure, xLabelMinimumGap);
        for (int pass = 0; pass < 3; ++pass) {
            xLabels.clear();
            xLabelWidth = 0.0;
            const XAxisTickStrides& strides = marks.strides;
            const double labelStride = strides.labelsOnMajorTicks ? strides.majorStride : strides.labelStride;
            for (const double value : tickValues(xDomain, labelStride)) {
                AxisLabel label{value, xTickLabelText(value, marks.fractionDigits, inputs.xLabelFormatter),
                                0.0};
                label.width = labelMetrics.horizontalAdvance(label.text);
                xLabelWidth = std::max(xLabelWidth, label.width);
                xLabels.push_back(std::move(label));
            }
            const double plotWidth = plotWidthFor(xLabelWidth);
            if (pass == 2 ||
                labelsFit(xDomain, labelStride, marks.fractionDigits, plotWidth, measure, xLabelMinimumGap)) {
                break;
            }
            marks = chooseXAxisMarks(inputs.view.xAxisMode, xDomain, plotWidth, measure, xLabelMinimumGap);
        }
        minorValues = tickValues(xDomain, marks.strides.minorStride);
        majorValues = tickValues(xDomain, marks.strides.majorStride);
    }

    const double leftMargin = leftMarginFor(xLabelWidth);
    const double rightMargin = rightMarginFor(xLabelWidth);
    const double topMargin = edgeMargin + std::max(frameStrokeWidth, layout.labelHeight / 2.0);
    const double bottomMargin = labelGap + layout.labelHeight;
    const double left = bounds.left() + leftMargin;
    const double top = bounds.top() + topMargin;
    const double width = std::max(0.0, bounds.right() - rightMargin - left);
    const double height = std::max(0.0, chartBottom - bottomMargin - top);
    layout.plotArea = QRectF(left, top, width, height);

    if (layout.isXUsable) {
        const double scale = width / (xDomain.hi - xDomain.lo);
        const auto xOf = [&](double value) { return left + (value - xDomain.lo) * scale; };
        for (const double value : minorValues) {
            layout.minorTicks.push_back(xOf(value));
        }
        for (const double value : majorValues) {
            layout.majorTicks.push_back(xOf(value));
        }
        for (AxisLabel& label : xLabels) {
            label.position = xOf(label.position);
        }
        layout.xLabels = std::move(xLabels);
    }
    if (yRange) {
        const double scale = height / (yRange->hi - yRange->lo);
        const auto yOf = [&](double value) { return top + height - (value - yRange->lo) * scale; };
        for (const double value : yValues) {
            layout.yTicks.push_back(yOf(value));
        }
        // Ascending values run bottom to top; thinning walks the labels in screen order.
        std::reverse(yLabels.begin(), yLabels.end());
        for (AxisLabel& label : yLabels) {
            label.position = yOf(label.position);
        }
        std::vector<Interval> extents;
        for (const AxisLabel& label : yLabels) {
            extents.push_back(
                {label.position - layout.labelHeight / 2.0, label.position + layout.labelHeight / 2.0});
        }
        layout.yLabels = thinnedLabels(std::move(yLabels), extents);
    }
    return layout;
}

// The scale from the painter's logical coordinates to device pixels along x.
double deviceScaleOf(const QPainter& painter) {
    const QTransform transform = painter.deviceTransform();
    const double scale = std::hypot(transform.m11(), transform.m12());
    return scale > 0.0 && std::isfinite(scale) ? scale : 1.0;
}

// Strokes polylines one point wide with flat ends. Qt's stroker turns a long wide polyline into one
// self-overlapping outline whose rasterisation grows far faster than its length (about 100 ms for
// a noisy 3000-point line at scale 2), so each segment is drawn on its own through the rasteriser's
// direct line path. Joins come from square caps on the inner segments: a square cap covers the disc
// a round join would fill, so turns show no notches, and a sharp turn reaches no further than half
// a line width past its vertex (where a miter of limit 10 would be cut back to a bevel anyway). The
// first and last segment of each polyline keep flat ends, so the line stops exactly at its points.
class LineStroker {
public:
    void stroke(QPainter& painter, const std::vector<QPolygonF>& polylines, const QColor& color) {
        m_inner.clear();
        m_ends.clear();
        for (const QPolygonF& polyline : polylines) {
            const qsizetype count = polyline.size();
            for (qsizetype i = 1; i < count; ++i) {
                const QLineF segment(polyline[i - 1], polyline[i]);
                (i == 1 || i == count - 1 ? m_ends : m_inner).push_back(segment);
            }
        }
        QPen pen(color, lineStrokeWidth);
        pen.setJoinStyle(Qt::SvgMiterJoin);
        pen.setMiterLimit(lineMiterLimit);
        if (!m_inner.empty()) {
            pen.setCapStyle(Qt::SquareCap);
            painter.setPen(pen);
            painter.drawLines(m_inner.data(), static_cast<int>(m_inner.size()));
        }
        if (!m_ends.empty()) {
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLines(m_ends.data(), static_cast<int>(m_ends.size()));
        }
    }

private:
    std::vector<QLineF> m_inner;
    std::vector<QLineF> m_ends;
};

QColor lineColor(const ChartLine& line, const ChartStyle& style) {
    return line.overlayIndex < 0 ? resolveSeriesColor(line.series->color, style.isDark)
                                 : velocityOverlayColor(line.overlayIndex, style.isDark);
}

// Where the lines may be written straight into the pixels of the image being painted: a raster
// image of a layout the column rasteriser writes, not shared with another QImage, under a transform
// without rotation or shear, clipped (if at all) by a rectangle.
struct DirectTarget {
    QImage* image = nullptr;
    QTransform transform; // logical to device pixels
    QRectF clip;          // device pixels: the caller's clip and the bounds
};

std::optional<DirectTarget> directTargetFor(QPainter& painter, const QRectF& bounds) {
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image || !painter.paintEngine() ||
        painter.paintEngine()->type() != QPaintEngine::Raster) {
        return std::nullopt;
    }
    auto* image = static_cast<QImage*>(device);
    const QTransform transform = painter.deviceTransform();
    if (!ColumnLineRasterizer::canDrawInto(*image) || !image->isDetached() ||
        transform.type() > QTransform::TxScale) {
        return std::nullopt;
    }
    QRectF clip = transform.mapRect(bounds);
    if (painter.hasClipping()) {
        if (painter.clipRegion().rectCount() != 1) {
            return std::nullopt;
        }
        clip = clip.intersected(transform.mapRect(painter.clipBoundingRect()));
    }
    return DirectTarget{image, transform, clip};
}

void paintLines(QPainter& painter, const ChartLayout& layout, const SpectrumChartInputs& inputs,
                const std::vector<ChartLine>& lines, const std::vector<LineData>& lineData,
                const ChartStyle& style, const std::optional<DirectTarget>& direct) {
    const QRectF& area = layout.plotArea;
    if (!layout.isXUsable || !layout.isYUsable || area.isEmpty()) {
        return;
    }
    // Lines are written column by column into the image when it allows that, else stroked by Qt.
    // Points go straight to device pixels when the image is written directly, else to logical
    // points.
    const QTransform toDevice = direct ? direct->transform : QTransform();
    const double xLo = inputs.xDomain.lo;
    const double xScale = area.width() / (inputs.xDomain.hi - xLo) * toDevice.m11();
    const double yLo = layout.yRange.lo;
    const double yScale = area.height() / (layout.yRange.hi - yLo) * toDevice.m22();
    const QPointF origin = toDevice.map(QPointF(area.left(), area.bottom()));
    const QRectF targetArea = toDevice.mapRect(area);
    const double margin = guardMargin * std::max(std::abs(toDevice.m11()), std::abs(toDevice.m22()));
    const QRectF guard = targetArea.adjusted(-margin, -margin, margin, margin);
    const double columnScale = direct ? 1.0 : deviceScaleOf(painter);

    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    std::optional<ColumnLineRasterizer> rasterizer;
    if (direct) {
        rasterizer.emplace(*direct->image, targetArea.intersected(direct->clip).toRect(),
                           lineStrokeWidth * std::abs(toDevice.m11()));
    }
    const QTransform toLogical = toDevice.inverted();
    std::vector<QPolygonF> polylines;
    std::vector<QPolygonF> leftOver;
    LineStroker stroker;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        polylines.clear();
        PolylineFolder folder(guard, columnScale, polylines);
        const LineData& data = lineData[i];
        if (data.usesSamples) {
            const SeriesPlotMapping plot = seriesPlotMapping(*lines[i].series, inputs.view.xAxisMode);
            folder.addAffine(data.samples.samples, plot.xPerWavelength * xScale,
                             origin.x() + (plot.xOffset - xLo) * xScale, -plot.yPerIntensity * yScale,
                             origin.y() - (plot.yOffset - yLo) * yScale);
        } else {
            folder.addMapped(data.points, xLo, xScale, origin.x(), yLo, yScale, origin.y());
        }
        folder.breakLine();
        const QColor color = lineColor(lines[i], style);
        if (!rasterizer) {
            stroker.stroke(painter, polylines, color);
            continue;
        }
        // A line that turns back in x (never one of ours) is stroked the general way.
        leftOver.clear();
        for (const QPolygonF& polyline : polylines) {
            if (!rasterizer->draw(polyline, color)) {
                leftOver.push_back(toLogical.map(polyline));
            }
        }
        stroker.stroke(painter, leftOver, color);
    }
    painter.restore();
}

// The legend's content and size; it is placed once the corner is known.
struct LegendBox {
    std::vector<QString> names; // shown names, elided to fit
    QString moreText;           // "+ n more" when not every name fits, else empty
    double nameWidth = 0.0;
    double rowHeight = 0.0;
    QSizeF size;
};

std::optional<LegendBox> legendBox(const QRectF& area, const std::vector<ChartLine>& lines,
                                   const ChartStyle& style, const QPaintDevice* device) {
    if (lines.empty() || area.isEmpty()) {
        return std::nullopt;
    }
    const QFontMetricsF metrics = metricsFor(style.axisLabelFont, device);
    LegendBox legend;
    legend.rowHeight = metrics.height();
    const double availableHeight = area.height() - 2.0 * legendInset - 2.0 * legendPadding;
    const int maxRows = static_cast<int>(
        std::floor((availableHeight + legendRowSpacing) / (legend.rowHeight + legendRowSpacing)));
    const double maxNameWidth =
        area.width() * legendMaxWidthFraction - 2.0 * legendPadding - legendSampleLength - legendSampleGap;
    if (maxRows < 1 || maxNameWidth < metrics.averageCharWidth() * 3.0) {
        return std::nullopt;
    }
    // When the names do not all fit, the last row says how many were left out.
    const int lineCount = static_cast<int>(lines.size());
    const int shownLines = lineCount <= maxRows ? lineCount : maxRows - 1;
    for (int i = 0; i < shownLines; ++i) {
        legend.names.push_back(
            metrics.elidedText(lines[static_cast<std::size_t>(i)].colorKey, Qt::ElideRight, maxNameWidth));
        legend.nameWidth = std::max(legend.nameWidth, metrics.horizontalAdvance(legend.names.back()));
    }
    if (shownLines < lineCount) {
        legend.moreText = u"+ "_s + QString::number(lineCount - shownLines) + u" more"_s;
        legend.nameWidth = std::max(legend.nameWidth, metrics.horizontalAdvance(legend.moreText) -
                                                          legendSampleLength - legendSampleGap);
    }
    const int rows = shownLines + (legend.moreText.isEmpty() ? 0 : 1);
    legend.size = QSizeF(2.0 * legendPadding + legendSampleLength + legendSampleGap + legend.nameWidth,
                         2.0 * legendPadding + rows * legend.rowHeight + (rows - 1) * legendRowSpacing);
    return legend;
}

// The legend's rectangle: in the corner of the plot area that hides the fewest of the points the
// lines are drawn through (the reduced points, not the stored samples), found by binary search on x
// per line, so a repaint pays for the points under the four candidate boxes only.
QRectF legendRect(const QRectF& area, const QSizeF& size, const SpectrumChartInputs& inputs,
                  const ChartLayout& layout, const std::vector<ChartLine>& lines,
                  const std::vector<LineData>& lineData) {
    std::array<std::size_t, 4> covered{};
    if (layout.isXUsable && layout.isYUsable) {
        const Interval& x = inputs.xDomain;
        const Interval& y = layout.yRange;
        const auto xAt = [&](double px) { return x.lo + (px - area.left()) / area.width() * (x.hi - x.lo); };
        const auto yAt = [&](double py) {
            return y.lo + (area.bottom() - py) / area.height() * (y.hi - y.lo);
        };
        for (std::size_t c = 0; c < plotCorners.size(); ++c) {
            const QRectF box = cornerRect(area, size, legendInset, plotCorners[c]);
            const Interval xRange{xAt(box.left()), xAt(box.right())};
            const Interval yRange{yAt(box.bottom()), yAt(box.top())};
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const LineData& data = lineData[i];
                covered[c] +=
                    data.usesSamples
                        ? countSamplesInBox(data.samples.samples,
                                            seriesPlotMapping(*lines[i].series, inputs.view.xAxisMode),
                                            xRange, yRange)
                        : countPointsInBox(data.points, xRange, yRange);
            }
        }
    }
    return cornerRect(area, size, legendInset, leastCoveredCorner(covered));
}

void paintLegend(QPainter& painter, const QRectF& box, const LegendBox& legend,
                 const std::vector<ChartLine>& lines, const QRectF& area, const ChartStyle& style) {
    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QColor fill = style.windowBackground;
    fill.setAlphaF(legendFillOpacity);
    QColor frame = style.primaryColor;
    frame.setAlphaF(0.6);
    painter.setPen(QPen(frame, legendFrameWidth));
    painter.setBrush(fill);
    painter.drawRect(box);
    painter.setFont(style.axisLabelFont);
    const double rowHeight = legend.rowHeight;
    double y = box.top() + legendPadding;
    const double sampleLeft = box.left() + legendPadding;
    const double textLeft = sampleLeft + legendSampleLength + legendSampleGap;
    for (std::size_t i = 0; i < legend.names.size(); ++i) {
        const double centre = y + rowHeight / 2.0;
        QPen samplePen(lineColor(lines[i], style), legendSampleWidth);
        samplePen.setCapStyle(Qt::FlatCap);
        painter.setPen(samplePen);
        painter.drawLine(QPointF(sampleLeft, centre), QPointF(sampleLeft + legendSampleLength, centre));
        painter.setPen(style.primaryColor);
        painter.drawText(QRectF(textLeft, y, legend.nameWidth + 1.0, rowHeight),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                         legend.names[i]);
        y += rowHeight + legendRowSpacing;
    }
    if (!legend.moreText.isEmpty()) {
        painter.setPen(style.primaryColor);
        painter.drawText(QRectF(sampleLeft, y, box.right() - legendPadding - sampleLeft, rowHeight),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                         legend.moreText);
    }
    painter.restore();
}

void paintAxes(QPainter& painter, const ChartLayout& layout, const ChartStyle& style) {
    const QRectF& area = layout.plotArea;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setBrush(Qt::NoBrush);

    QPen framePen(style.primaryColor, frameStrokeWidth);
    framePen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(framePen);
    painter.drawRect(area);

    QPen tickPen(style.primaryColor, tickStrokeWidth);
    tickPen.setCapStyle(Qt::FlatCap);
    painter.setPen(tickPen);
    std::vector<QLineF> ticks;
    ticks.reserve(layout.minorTicks.size() + layout.majorTicks.size() + layout.yTicks.size());
    for (const double x : layout.minorTicks) {
        ticks.emplace_back(x, area.bottom(), x, area.bottom() + minorTickLength);
    }
    for (const double x : layout.majorTicks) {
        ticks.emplace_back(x, area.bottom(), x, area.bottom() + majorTickLength);
    }
    for (const double y : layout.yTicks) {
        ticks.emplace_back(area.left() - yTickLength, y, area.left(), y);
    }
    if (!ticks.empty()) {
        painter.drawLines(ticks.data(), static_cast<int>(ticks.size()));
    }

    painter.setPen(style.primaryColor);
    painter.setFont(style.axisLabelFont);
    const int flags = Qt::TextSingleLine | Qt::TextDontClip;
    for (const AxisLabel& label : layout.xLabels) {
        painter.drawText(QRectF(label.position - label.width / 2.0 - 1.0, area.bottom() + labelGap,
                                label.width + 2.0, layout.labelHeight),
                         flags | Qt::AlignHCenter | Qt::AlignTop, label.text);
    }
    for (const AxisLabel& label : layout.yLabels) {
        painter.drawText(QRectF(area.left() - labelGap - label.width - 2.0,
                                label.position - layout.labelHeight / 2.0, label.width + 2.0,
                                layout.labelHeight),
                         flags | Qt::AlignRight | Qt::AlignVCenter, label.text);
    }

    painter.setFont(style.titleFont3);
    painter.drawText(layout.xTitleRect, flags | Qt::AlignHCenter | Qt::AlignVCenter, layout.xTitle);
    painter.restore();
}

} // namespace

QRectF paintSpectrumChart(QPainter& painter, const QRectF& bounds, const SpectrumChartInputs& inputs,
                          const ChartStyle& style) {
    const std::vector<ChartLine> lines = chartLines(inputs);
    // The drawn points themselves are needed only when the chart picks its own y range.
    const bool needsPoints = !inputs.yDomain;
    std::vector<LineData> lineData;
    if (isUsableDomain(inputs.xDomain)) {
        // The reductions and the lines below read millions of samples; the widget code before
        // them leaves the vector state in use.
        clearUpperVectorState();
        lineData = computeLineData(inputs, lines, needsPoints);
    } else {
        lineData.resize(lines.size());
    }
    std::vector<std::vector<PlotPoint>> linePoints;
    if (needsPoints) {
        for (LineData& data : lineData) {
            linePoints.push_back(data.points);
        }
    }
    const ChartLayout layout =
        computeLayout(bounds, inputs, style, painter.device(), shownYRange(inputs, linePoints));

    const std::optional<DirectTarget> direct = directTargetFor(painter, bounds);
    painter.save();
    painter.setClipRect(bounds, Qt::IntersectClip);
    // The measurement overlay is drawn in wavelengths only; its bands go under the spectra and its
    // curves over them. It never takes part in choosing the y range.
    const MeasurementOverlay* measurement =
        inputs.measurementOverlay && !inputs.view.xAxisMode.isVelocity() && layout.isXUsable
            ? &*inputs.measurementOverlay
            : nullptr;
    if (measurement) {
        paintMeasurementBands(painter, layout.plotArea, inputs.xDomain, *measurement, style);
    }
    paintLines(painter, layout, inputs, lines, lineData, style, direct);
    if (measurement && layout.isYUsable) {
        paintMeasurementCurves(painter, layout.plotArea, inputs.xDomain, layout.yRange, *measurement, style);
    }
    const std::optional<LegendBox> legend = legendBox(layout.plotArea, lines, style, painter.device());
    std::vector<QRectF> legendRects;
    if (legend) {
        legendRects.push_back(legendRect(layout.plotArea, legend->size, inputs, layout, lines, lineData));
    }
    paintAxes(painter, layout, style);
    // Line labels keep clear of the legend; the legend, drawn last, lies over the rules that pass it.
    paintSpectralLines(painter, layout.plotArea, inputs.annotationXDomain, inputs.spectralLines, style,
                       legendRects);
    if (legend) {
        paintLegend(painter, legendRects.front(), *legend, lines, layout.plotArea, style);
    }
    painter.restore();
    return layout.plotArea;
}

std::optional<Interval> chartYRange(const SpectrumChartInputs& inputs) {
    std::vector<std::vector<PlotPoint>> linePoints;
    // Only a chart that picks its own y range needs the drawn points for it.
    if (!inputs.yDomain && isUsableDomain(inputs.xDomain)) {
        linePoints = computeLinePoints(inputs, chartLines(inputs));
    }
    return shownYRange(inputs, linePoints);
}

QRectF plotAreaRect(const QRectF& bounds, const SpectrumChartInputs& inputs, const ChartStyle& style,
                    const QPaintDevice* device) {
    // The y range decides the y label widths, and so the plot area.
    return computeLayout(bounds, inputs, style, device, chartYRange(inputs)).plotArea;
}

std::vector<ChartXLabel> chartXLabels(const QRectF& bounds, const SpectrumChartInputs& inputs,
                                      const ChartStyle& style, const QPaintDevice* device) {
    std::vector<ChartXLabel> labels;
    for (const AxisLabel& label : computeLayout(bounds, inputs, style, device, chartYRange(inputs)).xLabels) {
        labels.push_back({label.position, label.text, label.width});
    }
    return labels;
}

} // namespace halvane
