/*
 * Turns the chart inputs into the lines the chart draws and the points of each line. chartLines
 * lists one line per series, or per overlay and series pair, named through seriesDisplayNames.
 * chartPointsForSeries and chartPointsForOverlay pick stored samples through windowedSamples,
 * which clips the raw wavelength window and, when it holds more samples than the pointLimitForZoom
 * budget, replaces it with a reduced copy; the samples are then mapped to plot coordinates.
 * automaticYRange reads the finite extremes of the mapped lines. A ChartSamples must stay alive
 * while its span is read, since the span may point into its own reduced list.
 */
#include "ChartPoints.h"

#include "reduction/ReducedWindowCache.h"
#include "reduction/SpectrumReduction.h"

#include <algorithm>
#include <cmath>

namespace halvane {

using namespace Qt::StringLiterals;

namespace {

// The raw wavelength window of a series that is actually searched. A window whose ends overflowed
// (huge user shifts) is cut to the series' own extent, so the reduction's slot arithmetic stays
// finite; a finite window is used as given.
std::optional<Interval> searchableWindow(const SeriesEntry& series, double lo, double hi) {
    // A NaN end or a reversed window selects nothing.
    if (std::isnan(lo) || std::isnan(hi) || hi < lo) {
        return std::nullopt;
    }
    // hi - lo can overflow even when both ends are finite (lo = -1e308, hi = 1e308), so that case
    // is cut to the data extent too.
    if (std::isfinite(lo) && std::isfinite(hi) && std::isfinite(hi - lo)) {
        return Interval{lo, hi};
    }
    const PointList& points = *series.points;
    if (points.empty()) {
        return std::nullopt;
    }
    // Requires a non-null series.points, which windowedSamples checks first; without a stored
    // range the first and last points are taken as the extent, which relies on wavelength order.
    const double dataLo = series.range ? series.range->minWavelength : points.front().wavelength;
    const double dataHi = series.range ? series.range->maxWavelength : points.back().wavelength;
    const Interval cut{std::max(lo, dataLo), std::min(hi, dataHi)};
    // A window wholly outside the data gives lo > hi; the negated test also rejects a NaN extent.
    if (!(cut.lo <= cut.hi)) {
        return std::nullopt;
    }
    return cut;
}

// The samples of the raw window lo..hi, reduced to the budget the window's share of the series'
// span allows.
ChartSamples windowedSamples(const SeriesEntry& series, double lo, double hi, const Interval& sourceXDomain) {
    ChartSamples result;
    if (!series.points) {
        return result;
    }
    const std::optional<Interval> window = searchableWindow(series, lo, hi);
    if (!window) {
        return result;
    }
    const std::span<const DataPoint> source = pointsInRange(*series.points, window->lo, window->hi);
    result.samples = source;
    // The window's share is measured against the series' own range when it has one, else against
    // the whole source x domain.
    const double seriesSpan = series.range ? series.range->maxWavelength - series.range->minWavelength
                                           : sourceXDomain.hi - sourceXDomain.lo;
    // A zero span, as with a single-sample range, skips reduction, so every sample of the window
    // is drawn.
    if (seriesSpan > 0.0) {
        // Example: a 300 Å window of a 1000 Å series gives 0.3 and a budget of 12000; a 50 Å
        // window gives 0.05, below 0.08, so no budget.
        const double fraction = std::clamp((window->hi - window->lo) / seriesSpan, 0.0, 1.0);
        const std::optional<int> budget = pointLimitForZoom(fraction);
        if (budget && source.size() > static_cast<std::size_t>(*budget)) {
            // A long series is reduced through its extrema index, and a window drawn again is not
            // reduced again: the same points either way.
            const std::size_t begin = static_cast<std::size_t>(source.data() - series.points->data());
            result.reduced =
                reducedWindowOf(series.points, begin, begin + source.size(), *budget, window->lo, window->hi);
            // From here samples points into result.reduced, which the returned object keeps alive.
            result.samples = *result.reduced;
        }
    }
    return result;
}

template <typename Mapping> std::vector<PlotPoint> mapped(std::span<const DataPoint> samples, Mapping map) {
    std::vector<PlotPoint> result;
    result.reserve(samples.size());
    for (const DataPoint& point : samples) {
        result.push_back(map(point));
    }
    return result;
}

} // namespace

QHash<QUuid, QString> seriesDisplayNames(std::span<const SeriesEntry> series) {
    QHash<QUuid, QString> names;
    QHash<QString, int> occurrences;
    for (const SeriesEntry& entry : series) {
        const QString target = entry.targetName ? entry.targetName->trimmed() : QString();
        const QString base = target.isEmpty() ? entry.name : target;
        // Names are counted per base text, so three entries named A become "A", "A (2)" and "A
        // (3)"; a blank target name falls back to the entry's name.
        const int occurrence = ++occurrences[base];
        names.insert(entry.id, occurrence == 1 ? base : base + u" ("_s + QString::number(occurrence) + u')');
    }
    return names;
}

std::vector<ChartLine> chartLines(const SpectrumChartInputs& inputs) {
    const QHash<QUuid, QString> names = seriesDisplayNames(inputs.series);
    std::vector<ChartLine> lines;
    // Without overlays each line has overlayIndex -1 and the bare series id as its identity key.
    if (inputs.view.velocityOverlays.empty()) {
        lines.reserve(inputs.series.size());
        for (const SeriesEntry& series : inputs.series) {
            lines.push_back({&series, -1, series.id.toString(QUuid::WithoutBraces), names.value(series.id)});
        }
        return lines;
    }
    lines.reserve(inputs.series.size() * inputs.view.velocityOverlays.size());
    // Overlays are the outer loop, so the lines of one overlay are consecutive in the result.
    for (std::size_t i = 0; i < inputs.view.velocityOverlays.size(); ++i) {
        const VelocityOverlayEntry& overlay = inputs.view.velocityOverlays[i];
        for (const SeriesEntry& series : inputs.series) {
            lines.push_back(
                {&series, static_cast<int>(i),
                 series.id.toString(QUuid::WithoutBraces) + u'-' + overlay.id.toString(QUuid::WithoutBraces),
                 names.value(series.id) + u" - "_s + overlay.label});
        }
    }
    return lines;
}

std::optional<int> pointLimitForZoom(double visibleFraction) {
    // The budget grows as the window narrows: 3000 points at full view, up to 35000 just above
    // 0.08; below 0.08 there is no budget.
    if (visibleFraction < 0.08) {
        return std::nullopt;
    }
    if (visibleFraction < 0.15) {
        return 35000;
    }
    if (visibleFraction < 0.25) {
        return 20000;
    }
    if (visibleFraction < 0.4) {
        return 12000;
    }
    if (visibleFraction < 0.6) {
        return 7000;
    }
    if (visibleFraction < 0.8) {
        return 4000;
    }
    // Also reached by a fraction that is not a number: the smallest budget is the safe choice.
    return 3000;
}

SeriesPlotMapping seriesPlotMapping(const SeriesEntry& series, const PlotXAxisMode& mode) {
    SeriesPlotMapping mapping{1.0, series.xShift, series.normalizationScale, series.yShift};
    if (mode.isVelocity()) {
        const double reference = mode.referenceWavelength;
        // With these, x = c((λ + xShift)/reference - 1), so a sample 1 Å above a 5000 Å reference
        // maps to c/5000.
        mapping.xPerWavelength = speedOfLight / reference;
        mapping.xOffset = (series.xShift / reference - 1.0) * speedOfLight;
    }
    return mapping;
}

ChartSamples chartSamplesForSeries(const SeriesEntry& series, const SpectrumChartInputs& inputs) {
    // Without a zoom the series' precomputed display points are used as they are; no display list
    // gives empty samples.
    if (!inputs.view.zoomDomain) {
        ChartSamples result;
        if (series.displayPoints) {
            result.samples = *series.displayPoints;
        }
        return result;
    }
    // The series' x shift is taken off the zoom ends so the search runs over stored, unshifted
    // wavelengths.
    return windowedSamples(series, inputs.view.zoomDomain->lo - series.xShift,
                           inputs.view.zoomDomain->hi - series.xShift, inputs.sourceXDomain);
}

std::vector<PlotPoint> chartPointsForSeries(const SeriesEntry& series, const SpectrumChartInputs& inputs) {
    const ChartSamples samples = chartSamplesForSeries(series, inputs);
    return mapped(samples.samples, [&](const DataPoint& point) {
        return PlotPoint{plotX(point.wavelength, series, inputs.view.xAxisMode),
                         plotY(point.intensity, series)};
    });
}

std::vector<PlotPoint> chartPointsForOverlay(const SeriesEntry& series, const VelocityOverlayEntry& overlay,
                                             int overlayIndex, const SpectrumChartInputs& inputs) {
    const Interval window = overlayWavelengthWindow(inputs.xDomain, overlay, series);
    const ChartSamples samples = windowedSamples(series, window.lo, window.hi, inputs.sourceXDomain);
    std::vector<PlotPoint> points = mapped(samples.samples, [&](const DataPoint& point) {
        // The shift is added back before conversion, so the velocity is of the plotted wavelength
        // around the overlay's reference.
        return PlotPoint{wavelengthToVelocity(point.wavelength + series.xShift, overlay.referenceWavelength),
                         plotY(point.intensity, series)};
    });
    // Normalising before the offset keeps the raise of overlayIndex times the y shift from being
    // scaled away.
    if (inputs.view.normaliseVelocityOverlays) {
        points = normaliseOverlayPoints(std::move(points));
    }
    return offsetOverlayPoints(std::move(points), overlayIndex, inputs.view.velocityOverlayYShift);
}

Interval automaticYRange(std::span<const std::vector<PlotPoint>> lines) {
    bool found = false;
    double lo = 0.0;
    double hi = 0.0;
    for (const std::vector<PlotPoint>& line : lines) {
        for (const PlotPoint& point : line) {
            // Points with a non-finite x or y are skipped; the first finite point sets both ends.
            if (std::isfinite(point.y) && std::isfinite(point.x)) {
                lo = found ? std::min(lo, point.y) : point.y;
                hi = found ? std::max(hi, point.y) : point.y;
                found = true;
            }
        }
    }
    if (!found) {
        return {0.0, 1.0};
    }
    return paddedIntensityInterval(lo, hi);
}

} // namespace halvane
