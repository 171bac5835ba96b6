#pragma once

// Small spectra for the sidebar tests, appended to a store as if read from files.

#include "data/SeriesStore.h"
#include "reduction/SpectrumReduction.h"
#include "support/Uuid.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace halvane::paneltest {

inline ParsedData smallSpectrum(double firstWavelength, std::optional<QString> headerText = std::nullopt) {
    PointList points;
    for (int i = 0; i < 8; ++i) {
        points.push_back(DataPoint{firstWavelength + i, 1.0 + 0.1 * i});
    }
    ParsedData parsed = finishSpectrum(std::move(points), std::nullopt, std::nullopt, defaultBucketCount,
                                       defaultMaxDisplayPoints)
                            .value();
    parsed.headerText = std::move(headerText);
    return parsed;
}

/// Appends `count` spectra named a.fits, b.fits, ... with a header each; returns their ids.
inline std::vector<QUuid> appendSpectra(SeriesStore& store, int count) {
    std::vector<QUuid> ids;
    for (int i = 0; i < count; ++i) {
        const QString name = QString(QChar(u'a' + i)) + QStringLiteral(".fits");
        ids.push_back(
            store.appendSeries(smallSpectrum(6500.0 + i, QStringLiteral("OBJNAME = 'star %1'").arg(i)),
                               QStringLiteral("/data/") + name));
    }
    return ids;
}

} // namespace halvane::paneltest
