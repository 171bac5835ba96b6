#include "SpectrumChecks.h"

#include "FuzzCheck.h"

#include "app/InfoCommand.h"
#include "data/SpectrumReduction.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>

namespace halvane::fuzz {

void checkReadSpectrum(const ParsedData& data, int bucketCount, int displayBudget) {
    const std::vector<DataPoint>& points = data.points;
    FUZZ_REQUIRE(!points.empty());
    for (std::size_t i = 0; i < points.size(); ++i) {
        FUZZ_REQUIRE(std::isfinite(points[i].wavelength) && std::isfinite(points[i].intensity));
        FUZZ_REQUIRE(i == 0 || points[i - 1].wavelength <= points[i].wavelength);
    }

    FUZZ_REQUIRE(data.range.has_value());
    const SeriesRange& range = *data.range;
    const auto [lowest, highest] =
        std::minmax_element(points.begin(), points.end(),
                            [](const DataPoint& a, const DataPoint& b) { return a.intensity < b.intensity; });
    FUZZ_REQUIRE(range.minWavelength == points.front().wavelength);
    FUZZ_REQUIRE(range.maxWavelength == points.back().wavelength);
    FUZZ_REQUIRE(range.minIntensity == lowest->intensity);
    FUZZ_REQUIRE(range.maxIntensity == highest->intensity);
    FUZZ_REQUIRE(isPlottableRange(range));

    const std::vector<DataPoint>& shown = data.displayPoints;
    FUZZ_REQUIRE(!shown.empty());
    FUZZ_REQUIRE(shown.size() <= points.size());
    // All samples at one wavelength leave nothing to divide into slots: they are all shown.
    const bool isReducible =
        points.size() > std::size_t(displayBudget) && range.maxWavelength > range.minWavelength;
    FUZZ_REQUIRE(!isReducible || shown.size() <= std::size_t(displayBudget));
    for (const DataPoint& point : shown) {
        FUZZ_REQUIRE(point.wavelength >= range.minWavelength && point.wavelength <= range.maxWavelength);
        FUZZ_REQUIRE(point.intensity >= range.minIntensity && point.intensity <= range.maxIntensity);
    }

    FUZZ_REQUIRE(data.buckets.has_value());
    FUZZ_REQUIRE(!data.buckets->empty() && data.buckets->size() <= std::size_t(bucketCount));

    QJsonParseError parseError;
    const QJsonDocument info =
        QJsonDocument::fromJson(infoLine(QStringLiteral("/tmp/fuzz input"), data).toUtf8(), &parseError);
    FUZZ_REQUIRE(parseError.error == QJsonParseError::NoError && info.isObject());
}

} // namespace halvane::fuzz
