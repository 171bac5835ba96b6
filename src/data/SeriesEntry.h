#pragma once

#include "SeriesColor.h"
#include "spectrum/SharedPoints.h"
#include "spectrum/SpectrumRecords.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace halvane {

/// One loaded spectrum of a window. The plotted sample of a stored point is
/// (wavelength + xShift, intensity * normalizationScale + yShift); stored samples never change.
struct SeriesEntry {
    QUuid id;
    QString name;                          ///< the file's last path component, extension included
    std::optional<QString> sourceFilePath; ///< the absolute path of the file that was read
    std::optional<QString> targetName;     ///< FITS OBJNAME
    std::optional<QString> observerName;   ///< FITS OBSERVER
    std::optional<QString> headerText;     ///< FITS header text
    QByteArray sourceFileSha256;           ///< SHA-256 of the file's bytes as read; empty when unknown
    SharedPoints points;                   ///< all samples, ascending by wavelength; never null
    QUuid pointIdBase;                     ///< the id of (*points)[i] is derivedPointId(pointIdBase, i)
    SharedPoints displayPoints;            ///< reduced samples for the full view; never null
    std::optional<SeriesRange> range;
    SharedBuckets buckets; ///< null when absent
    bool isVisible = true;
    SeriesColor color;
    double normalizationScale = 1.0;
    double xShift = 0.0; ///< added to every wavelength when plotted
    double yShift = 0.0; ///< added to every scaled intensity when plotted
};

/// Builds the series of a freshly read file: a new id, the file's last path component as name, the
/// absolute path as source, the reader's samples, metadata, header and file digest, visible, unscaled,
/// unshifted.
SeriesEntry makeSeriesEntry(ParsedData parsed, const QString& filePath, SeriesColor color);

/// The two shifts of one series, as read and written together by the sidebar.
struct SeriesShifts {
    double xShift = 0.0;
    double yShift = 0.0;
    bool operator==(const SeriesShifts&) const = default;
};

/// A plain copy of a series store's three fields.
struct SeriesStoreSnapshot {
    std::vector<SeriesEntry> series;
    long long dataVersion = 0;
    int colorIndex = 0;
};

} // namespace halvane
