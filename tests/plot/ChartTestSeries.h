#pragma once

// Series fixtures for the chart tests, built in code through the same load path as a file.

#include "data/SeriesEntry.h"
#include "reduction/SpectrumReduction.h"
#include "support/Uuid.h"

#include <QString>

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace halvane {

namespace charttest {

/// A series of the given (wavelength, intensity) samples, finished like a loaded file (1024
/// buckets, 3000 display points).
inline SeriesEntry makeSeries(const std::vector<std::pair<double, double>>& samples,
                              const QString& name = QStringLiteral("s.txt")) {
    PointList points;
    points.reserve(samples.size());
    for (const auto& [wavelength, intensity] : samples) {
        points.push_back({wavelength, intensity});
    }
    auto parsed = finishSpectrum(std::move(points), std::nullopt, std::nullopt, defaultBucketCount,
                                 defaultMaxDisplayPoints);
    if (!parsed) {
        throw std::runtime_error("fixture series rejected: " + parsed.error().message.toStdString());
    }
    SeriesEntry entry;
    entry.id = makeRandomUuid();
    entry.name = name;
    entry.points = std::make_shared<const PointList>(std::move(parsed->points));
    entry.displayPoints = std::make_shared<const PointList>(std::move(parsed->displayPoints));
    entry.range = parsed->range;
    if (parsed->buckets) {
        entry.buckets = std::make_shared<const std::vector<BucketRange>>(std::move(*parsed->buckets));
    }
    return entry;
}

/// `count` samples evenly spaced over lo..hi with intensity f(wavelength).
inline SeriesEntry makeSampledSeries(int count, double lo, double hi, const std::function<double(double)>& f,
                                     const QString& name = QStringLiteral("s.txt")) {
    std::vector<std::pair<double, double>> samples;
    samples.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double wavelength = count == 1 ? lo : lo + (hi - lo) * i / (count - 1);
        samples.emplace_back(wavelength, f(wavelength));
    }
    return makeSeries(samples, name);
}

} // namespace charttest

} // namespace halvane
