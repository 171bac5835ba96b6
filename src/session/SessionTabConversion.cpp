/*
 * Converts between a live plot window's snapshot and a saved SessionTab. sessionTabOfSnapshot
 * copies a window's state out for saving and records each series file's path both absolutely and
 * relative to the session folder. When opening, candidateFilePaths lists where to look for each
 * series file. snapshotOfSessionTab then rebuilds a snapshot from the tab plus the loaded series,
 * which are given in the same order as tab.series. Spectral lines are saved only as the keys of
 * the enabled ones and are re-applied to the window's own line list.
 */
#include "SessionTabConversion.h"

#include "annotations/LineKey.h"

#include <QFileInfo>
#include <QSet>

namespace halvane {

namespace {

QStringList enabledKeysOf(const std::vector<SpectralLineEntry>& lines) {
    // Keys go through a set, so two enabled lines with the same label and wavelengths give one
    // key. The result is sorted to keep SessionTab's order.
    QSet<QString> keys;
    for (const SpectralLineEntry& line : lines) {
        if (line.isEnabled) {
            keys.insert(lineKey(line.label, line.wavelengths));
        }
    }
    QStringList sorted(keys.begin(), keys.end());
    sorted.sort();
    return sorted;
}

SessionSeries sessionSeriesOf(const SeriesEntry& entry, const QDir& sessionFolder) {
    SessionSeries series;
    series.id = entry.id;
    // A series with no source path, or an empty one, saves both paths empty, so candidateFilePaths
    // offers nothing for it.
    if (entry.sourceFilePath && !entry.sourceFilePath->isEmpty()) {
        series.absolutePath = QFileInfo(*entry.sourceFilePath).absoluteFilePath();
        series.relativePath = sessionFolder.relativeFilePath(series.absolutePath);
    }
    series.sha256 = entry.sourceFileSha256;
    series.color = entry.color;
    series.isVisible = entry.isVisible;
    series.normalizationScale = entry.normalizationScale;
    series.xShift = entry.xShift;
    series.yShift = entry.yShift;
    return series;
}

} // namespace

SessionTab sessionTabOfSnapshot(const PlotWindowSnapshot& snapshot, const QDir& sessionFolder) {
    SessionTab tab;
    for (const SeriesEntry& entry : snapshot.series.series) {
        tab.series.push_back(sessionSeriesOf(entry, sessionFolder));
    }
    tab.colorIndex = snapshot.series.colorIndex;
    tab.enabledLineKeys = enabledKeysOf(snapshot.chartSettings.spectralLines);
    tab.customChartTitle = snapshot.chartSettings.customChartTitle;
    tab.yAxisLabelOption = snapshot.chartSettings.yAxisLabelOption;
    tab.isSeriesSidebarPresented = snapshot.isSeriesSidebarPresented;
    tab.zoomDomain = snapshot.zoomDomain;
    tab.yZoomDomain = snapshot.yZoomDomain;
    tab.xAxisMode = snapshot.xAxisMode;
    tab.velocityOverlays = snapshot.velocityOverlays;
    tab.normaliseVelocityOverlays = snapshot.normaliseVelocityOverlays;
    tab.velocityOverlayYShift = snapshot.velocityOverlayYShift;
    tab.measurements = snapshot.measurements;
    return tab;
}

QStringList candidateFilePaths(const SessionSeries& series, const QDir& sessionFolder) {
    QStringList candidates;
    // The relative path first: a folder moved or copied with its session keeps working, and the
    // file beside the session is the one the user means over one that happens to remain elsewhere.
    if (!series.relativePath.isEmpty()) {
        candidates << QDir::cleanPath(sessionFolder.absoluteFilePath(series.relativePath));
    }
    if (!series.absolutePath.isEmpty()) {
        const QString absolute = QDir::cleanPath(series.absolutePath);
        // When both paths resolve to the same file, it is listed once. For example, relative
        // "data/a.fits" in session folder /s and absolute "/s/data/a.fits" give a single
        // candidate.
        if (!candidates.contains(absolute)) {
            candidates << absolute;
        }
    }
    return candidates;
}

PlotWindowSnapshot snapshotOfSessionTab(const SessionTab& tab,
                                        const std::vector<std::optional<SeriesEntry>>& loadedSeries,
                                        const std::vector<SpectralLineEntry>& windowLines) {
    PlotWindowSnapshot snapshot;
    // loadedSeries is matched to tab.series by index, and the loop stops at the shorter of the
    // two.
    for (std::size_t i = 0; i < tab.series.size() && i < loadedSeries.size(); ++i) {
        // A series whose file was not loaded is left out, so the window can end up with fewer
        // series than the tab.
        if (!loadedSeries[i]) {
            continue;
        }
        const SessionSeries& saved = tab.series[i];
        SeriesEntry entry = *loadedSeries[i];
        // The saved id is put back so that overlays and measurement rows still point to this
        // series. The loaded entry's own data is kept.
        entry.id = saved.id;
        entry.color = saved.color;
        entry.isVisible = saved.isVisible;
        entry.normalizationScale = saved.normalizationScale;
        entry.xShift = saved.xShift;
        entry.yShift = saved.yShift;
        snapshot.series.series.push_back(std::move(entry));
    }
    snapshot.series.colorIndex = tab.colorIndex;
    // A fresh window's store is at revision 0 with no series; the plot trusts the revision to tell
    // new data, so series arrive as the next one.
    snapshot.series.dataVersion = snapshot.series.series.empty() ? 0 : 1;
    // Each window line is enabled exactly when its key was saved. All other lines are turned off,
    // and saved keys that match no line are dropped.
    const QSet<QString> enabledKeys(tab.enabledLineKeys.begin(), tab.enabledLineKeys.end());
    snapshot.chartSettings.spectralLines = windowLines;
    for (SpectralLineEntry& line : snapshot.chartSettings.spectralLines) {
        line.isEnabled = enabledKeys.contains(lineKey(line.label, line.wavelengths));
    }
    snapshot.chartSettings.customChartTitle = tab.customChartTitle;
    snapshot.chartSettings.yAxisLabelOption = tab.yAxisLabelOption;
    snapshot.isSeriesSidebarPresented = tab.isSeriesSidebarPresented;
    snapshot.zoomDomain = tab.zoomDomain;
    snapshot.yZoomDomain = tab.yZoomDomain;
    snapshot.xAxisMode = tab.xAxisMode;
    snapshot.velocityOverlays = tab.velocityOverlays;
    snapshot.normaliseVelocityOverlays = tab.normaliseVelocityOverlays;
    snapshot.velocityOverlayYShift = tab.velocityOverlayYShift;
    snapshot.measurements = tab.measurements;
    return snapshot;
}

} // namespace halvane
