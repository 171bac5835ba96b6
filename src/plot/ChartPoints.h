#pragma once

#include "PlotGeometry.h"
#include "SpectrumChartInputs.h"

#include <QHash>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace halvane {

/// One line the chart draws: a series, or a series seen through one velocity overlay.
struct ChartLine {
    const SeriesEntry* series = nullptr; ///< points into the inputs the line was listed from
    int overlayIndex = -1;               ///< position in velocityOverlays; -1 for a plain series line
    QString identityKey;                 ///< series id text, or series id text + "-" + overlay id text
    QString colorKey;                    ///< the legend name: display name, or display name + " - " + label
};

/// The legend name of every series: its trimmed target name, or its file name when there is none;
/// the n-th repetition of a name (n >= 2) gets " (n)" appended.
QHash<QUuid, QString> seriesDisplayNames(std::span<const SeriesEntry> series);

/// The lines of the chart in drawing and legend order: one per series, or, with velocity overlays,
/// one per (overlay, series) pair, overlays outermost. The lines point into `inputs.series`.
std::vector<ChartLine> chartLines(const SpectrumChartInputs& inputs);

/// The point budget for a zoom window covering the fraction f (0..1) of a series' own span; absent
/// means every sample of the window is drawn (f < 0.08).
std::optional<int> pointLimitForZoom(double visibleFraction);

/// The stored samples one series line is drawn through, in wavelength order, before the plot
/// mapping: a run of the series' own samples, or the reduction of a zoom window. Not copyable: when
/// the line is a reduction, `samples` refers to `reduced`, which may be shared with later paints.
struct ChartSamples {
    std::span<const DataPoint> samples;
    std::shared_ptr<const PointList> reduced;

    ChartSamples() = default;
    ChartSamples(ChartSamples&&) = default;
    ChartSamples& operator=(ChartSamples&&) = default;
    ChartSamples(const ChartSamples&) = delete;
    ChartSamples& operator=(const ChartSamples&) = delete;
};

/// plotX and plotY of one series as affine maps of the stored values (up to rounding):
/// x = xPerWavelength x wavelength + xOffset, y = yPerIntensity x intensity + yOffset.
struct SeriesPlotMapping {
    double xPerWavelength = 1.0;
    double xOffset = 0.0;
    double yPerIntensity = 1.0;
    double yOffset = 0.0;
};

/// The affine form of plotX (shift, then in velocity mode the linear conversion) and plotY.
SeriesPlotMapping seriesPlotMapping(const SeriesEntry& series, const PlotXAxisMode& mode);

/// The samples of one series line (see chartPointsForSeries), without mapping them.
ChartSamples chartSamplesForSeries(const SeriesEntry& series, const SpectrumChartInputs& inputs);

/// The plotted points of one series line: its display list at full view, else the samples inside
/// the zoom window, reduced to the zoom budget; ascending by wavelength.
std::vector<PlotPoint> chartPointsForSeries(const SeriesEntry& series, const SpectrumChartInputs& inputs);

/// The plotted points of one overlay line: the series' samples inside the overlay's wavelength
/// window, reduced like a zoom window, in km/s around the overlay's reference wavelength, normalised
/// when asked and raised by overlayIndex x velocityOverlayYShift.
std::vector<PlotPoint> chartPointsForOverlay(const SeriesEntry& series, const VelocityOverlayEntry& overlay,
                                             int overlayIndex, const SpectrumChartInputs& inputs);

/// The y range the chart chooses when no y domain is given: the finite extremes of the drawn points,
/// padded like an intensity range; (0, 1) when nothing finite is drawn.
Interval automaticYRange(std::span<const std::vector<PlotPoint>> lines);

} // namespace halvane
