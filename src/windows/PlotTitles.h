#pragma once

#include "data/SeriesEntry.h"

#include <QString>

#include <span>

namespace halvane {

/// The window title: "Halvane" without series, the series' name for one, else the first name
/// followed by " + " and the number of the others and " more". Hidden series count.
QString windowTitle(std::span<const SeriesEntry> series);

/// The plot title made from the series: "No file loaded" for an empty store, empty when every series
/// is hidden, the name of a single visible series, else the one target name (or failing that the
/// one observer name) that all visible series share after trimming, else empty.
QString automaticPlotTitle(std::span<const SeriesEntry> series);

/// The chart title shown: the custom title trimmed, or the automatic title when that is empty.
QString plotTitle(const QString& customChartTitle, std::span<const SeriesEntry> series);

} // namespace halvane
