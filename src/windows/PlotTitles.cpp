/*
 * Builds the window title and the plot title from the series list. The window title counts every
 * series, hidden or not. The automatic plot title looks only at visible series, falling back from
 * a single visible name to a shared target name and then a shared observer name. A non-blank
 * custom title overrides it.
 */
#include "PlotTitles.h"

#include <QSet>

#include <optional>

namespace halvane {

namespace {

// The single distinct trimmed, non-empty text among the visible series, if there is exactly one.
QString sharedName(std::span<const SeriesEntry> series, std::optional<QString> SeriesEntry::*field) {
    QSet<QString> names;
    for (const SeriesEntry& entry : series) {
        // The member pointer lets one loop serve both the target and the observer field.
        if (!entry.isVisible || !(entry.*field)) {
            continue;
        }
        const QString name = (entry.*field)->trimmed();
        if (!name.isEmpty()) {
            names.insert(name);
        }
    }
    // Example: "Vega" and " Vega " trim to one name and give "Vega", while "Vega" and "Deneb" give
    // an empty title.
    return names.size() == 1 ? *names.begin() : QString();
}

} // namespace

QString windowTitle(std::span<const SeriesEntry> series) {
    if (series.empty()) {
        return QStringLiteral("Halvane");
    }
    if (series.size() == 1) {
        return series.front().name;
    }
    // Example: three series, the first named "a.fits", give "a.fits + 2 more".
    return series.front().name + u" + " + QString::number(series.size() - 1) + u" more";
}

QString automaticPlotTitle(std::span<const SeriesEntry> series) {
    if (series.empty()) {
        return QStringLiteral("No file loaded");
    }
    const SeriesEntry* onlyVisible = nullptr;
    int visibleCount = 0;
    for (const SeriesEntry& entry : series) {
        if (entry.isVisible) {
            // The pointer ends on the last visible series; it is used only when that series is the
            // sole visible one.
            onlyVisible = &entry;
            ++visibleCount;
        }
    }
    if (visibleCount == 0) {
        return QString();
    }
    if (visibleCount == 1) {
        return onlyVisible->name;
    }
    // An empty result means no single shared target name, so the observer name is tried next.
    const QString target = sharedName(series, &SeriesEntry::targetName);
    if (!target.isEmpty()) {
        return target;
    }
    return sharedName(series, &SeriesEntry::observerName);
}

QString plotTitle(const QString& customChartTitle, std::span<const SeriesEntry> series) {
    const QString custom = customChartTitle.trimmed();
    return custom.isEmpty() ? automaticPlotTitle(series) : custom;
}

} // namespace halvane
