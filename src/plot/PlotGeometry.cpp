/*
 * Derives the plot's x and y domains and its coordinate conversions from the visible series and
 * the window's view state. A local Extent accumulates minima and maxima for the source x domain
 * and for the y domains. The y domain comes from the explicit y zoom when set, else from the
 * velocity overlays, else from each series' intensity range over the zoom. Overlays use either a
 * fixed stacked 0..1 band or the series' buckets inside each overlay's wavelength window. The
 * point helpers normalise and stack overlay lines to match that band.
 */
#include "PlotGeometry.h"

#include "reduction/SpectrumReduction.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace halvane {

namespace {

// Running minimum and maximum of the values that contribute to a domain.
class Extent {
public:
    void add(double value) {
        // The first value sets both ends, so the initial zeros never enter the result.
        m_lo = m_hasValue ? std::min(m_lo, value) : value;
        m_hi = m_hasValue ? std::max(m_hi, value) : value;
        m_hasValue = true;
    }
    // Absent when nothing was added.
    OptionalInterval interval() const {
        return m_hasValue ? OptionalInterval(Interval{m_lo, m_hi}) : std::nullopt;
    }

private:
    bool m_hasValue = false;
    double m_lo = 0.0;
    double m_hi = 0.0;
};

// Overlay i fills [i*yStep, i*yStep + 1], the band that normaliseOverlayPoints and
// offsetOverlayPoints give it. For example, 3 overlays with a step of -1.2 give [-2.4, 1].
OptionalInterval normalisedOverlayYDomain(int overlayCount, double yStep) {
    double lo = 0.0;
    double hi = 1.0;
    for (int i = 0; i < overlayCount; ++i) {
        const double offset = i * yStep;
        lo = std::min(lo, offset);
        hi = std::max(hi, offset + 1.0);
    }
    return Interval{lo, hi};
}

OptionalInterval overlayYDomain(std::span<const SeriesEntry> visibleSeries, const PlotViewState& state) {
    if (visibleSeries.empty()) {
        return std::nullopt;
    }
    // In velocity mode this is the shown velocity domain, the km/s interval that
    // overlayWavelengthWindow converts.
    const Interval xDomain =
        computeXDomain(state.xAxisMode, state.zoomDomain, computeSourceXDomain(visibleSeries));
    Extent extent;
    for (std::size_t i = 0; i < state.velocityOverlays.size(); ++i) {
        const double offset = static_cast<double>(i) * state.velocityOverlayYShift;
        for (const SeriesEntry& series : visibleSeries) {
            // A series without a range or buckets, or with an empty bucket list, adds nothing to
            // the overlay domain.
            if (!series.range || !series.buckets || series.buckets->empty()) {
                continue;
            }
            const Interval window = overlayWavelengthWindow(xDomain, state.velocityOverlays[i], series);
            const std::vector<BucketRange>& buckets = *series.buckets;
            // The indices from bucketWindow can fall outside the bucket list, so the loop below
            // clamps them to 0..size-1.
            const auto [first, last] = bucketWindow(static_cast<int>(buckets.size()), window.lo, window.hi,
                                                    series.range->minWavelength, series.range->maxWavelength);
            Extent raw;
            for (int b = std::max(first, 0); b <= last && b < static_cast<int>(buckets.size()); ++b) {
                if (buckets[static_cast<std::size_t>(b)].hasData) {
                    raw.add(buckets[static_cast<std::size_t>(b)].minIntensity);
                    raw.add(buckets[static_cast<std::size_t>(b)].maxIntensity);
                }
            }
            // A window in which no bucket holds data leaves this series out for this overlay.
            const OptionalInterval rawInterval = raw.interval();
            if (!rawInterval) {
                continue;
            }
            // The interval is padded in raw intensity units, then scaled, shifted and raised by
            // the overlay's step, as the drawn line is.
            const Interval padded = paddedIntensityInterval(rawInterval->lo, rawInterval->hi);
            extent.add(padded.lo * series.normalizationScale + series.yShift + offset);
            extent.add(padded.hi * series.normalizationScale + series.yShift + offset);
        }
    }
    return extent.interval();
}

} // namespace

double wavelengthToVelocity(double wavelength, double referenceWavelength) {
    // Example: 6564 Å against a reference of 6563 Å gives about 45.68 km/s.
    return (wavelength / referenceWavelength - 1.0) * speedOfLight;
}

double velocityToWavelength(double velocityKmS, double referenceWavelength) {
    return referenceWavelength * (velocityKmS / speedOfLight + 1.0);
}

std::vector<SeriesEntry> visibleSeries(std::span<const SeriesEntry> series) {
    std::vector<SeriesEntry> result;
    std::copy_if(series.begin(), series.end(), std::back_inserter(result),
                 [](const SeriesEntry& entry) { return entry.isVisible; });
    return result;
}

Interval computeSourceXDomain(std::span<const SeriesEntry> visibleSeries) {
    Extent extent;
    for (const SeriesEntry& series : visibleSeries) {
        if (series.range) {
            extent.add(series.range->minWavelength + series.xShift);
            extent.add(series.range->maxWavelength + series.xShift);
        }
    }
    const OptionalInterval interval = extent.interval();
    if (!interval) {
        return {0.0, 1.0};
    }
    // A single wavelength is widened so the domain never has zero width.
    if (interval->lo == interval->hi) {
        return {interval->lo - 0.5, interval->hi + 0.5};
    }
    return *interval;
}

Interval computeXDomain(const PlotXAxisMode& mode, const OptionalInterval& zoomDomain,
                        const Interval& sourceXDomain) {
    // Velocity mode ignores the zoom window here, though the annotation domain still uses it.
    if (mode.isVelocity()) {
        return mode.velocityDomainKmS;
    }
    return zoomDomain.value_or(sourceXDomain);
}

Interval computeAnnotationXDomain(const OptionalInterval& zoomDomain, const Interval& sourceXDomain) {
    return zoomDomain.value_or(sourceXDomain);
}

OptionalInterval computeYDomain(std::span<const SeriesEntry> visibleSeries, const PlotViewState& state) {
    // Overlays take precedence, so their domain never reads the series' own zoomed intensity
    // range.
    if (!state.velocityOverlays.empty()) {
        if (state.normaliseVelocityOverlays) {
            return normalisedOverlayYDomain(static_cast<int>(state.velocityOverlays.size()),
                                            state.velocityOverlayYShift);
        }
        return overlayYDomain(visibleSeries, state);
    }
    Extent extent;
    for (const SeriesEntry& series : visibleSeries) {
        const std::vector<BucketRange>* buckets = series.buckets.get();
        // The zoom window is in shifted wavelengths, so removing each series' xShift gives the
        // stored wavelengths.
        const std::optional<Interval> intensity =
            state.zoomDomain
                ? intensityRange(state.zoomDomain->lo - series.xShift, state.zoomDomain->hi - series.xShift,
                                 false, series.range, buckets)
                : intensityRange(0.0, 0.0, true, series.range, buckets);
        if (!intensity) {
            continue;
        }
        extent.add(intensity->lo * series.normalizationScale + series.yShift);
        extent.add(intensity->hi * series.normalizationScale + series.yShift);
    }
    return extent.interval();
}

OptionalInterval shownYDomain(std::span<const SeriesEntry> visibleSeries, const PlotViewState& state) {
    // An explicit y range replaces the computed one entirely.
    if (state.yZoomDomain) {
        return state.yZoomDomain;
    }
    return computeYDomain(visibleSeries, state);
}

Interval overlayWavelengthWindow(const Interval& xDomainKmS, const VelocityOverlayEntry& overlay,
                                 const SeriesEntry& series) {
    const double a = velocityToWavelength(xDomainKmS.lo, overlay.referenceWavelength) - series.xShift;
    const double b = velocityToWavelength(xDomainKmS.hi, overlay.referenceWavelength) - series.xShift;
    // The ends are ordered with min and max, so the window is ascending whichever converted end is
    // larger.
    return {std::min(a, b), std::max(a, b)};
}

std::vector<PlotPoint> normaliseOverlayPoints(std::vector<PlotPoint> points) {
    if (points.empty()) {
        return points;
    }
    const auto [minIt, maxIt] = std::minmax_element(
        points.begin(), points.end(), [](const PlotPoint& a, const PlotPoint& b) { return a.y < b.y; });
    const double lo = minIt->y;
    const double span = maxIt->y - lo;
    // A flat line or a non-finite span cannot be divided by, so every point goes to 0.5.
    const bool canScale = span > 0.0 && std::isfinite(span);
    for (PlotPoint& point : points) {
        point.y = canScale ? (point.y - lo) / span : 0.5;
    }
    return points;
}

std::vector<PlotPoint> offsetOverlayPoints(std::vector<PlotPoint> points, int overlayIndex, double yStep) {
    const double offset = overlayIndex * yStep;
    // The first overlay, or a zero step, leaves the points untouched.
    if (offset == 0.0) {
        return points;
    }
    for (PlotPoint& point : points) {
        point.y += offset;
    }
    return points;
}

} // namespace halvane
