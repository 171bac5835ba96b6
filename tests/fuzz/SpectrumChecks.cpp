#include "SpectrumChecks.h"

#include "FuzzCheck.h"

#include "app/InfoCommand.h"
#include "reduction/SpectrumReduction.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>

namespace halvane::fuzz {

namespace {

bool haveSameValues(const DataPoint& a, const DataPoint& b) {
    return a.wavelength == b.wavelength && a.intensity == b.intensity;
}

bool haveSameValues(const PointList& a, const PointList& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const DataPoint& x, const DataPoint& y) { return haveSameValues(x, y); });
}

// Whether `part` is sorted by wavelength and takes each of its points from `whole` (sorted by
// wavelength too). Points of one wavelength may come in another order: a slot emits its lowest point
// before its highest when they share a wavelength.
bool isSortedSelection(const PointList& part, const PointList& whole) {
    const auto byWavelength = [](const DataPoint& a, const DataPoint& b) {
        return a.wavelength < b.wavelength;
    };
    if (!std::is_sorted(part.begin(), part.end(), byWavelength)) {
        return false;
    }
    return std::all_of(part.begin(), part.end(), [&](const DataPoint& point) {
        const auto [first, last] = std::equal_range(whole.begin(), whole.end(), point, byWavelength);
        return std::any_of(first, last,
                           [&](const DataPoint& candidate) { return haveSameValues(candidate, point); });
    });
}

} // namespace

void checkReadSpectrum(const ParsedData& data, int bucketCount, int displayBudget) {
    const PointList& points = data.points;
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

    // The readers may take a one-pass route; the result must be what the plain rules give.
    const PointList& shown = data.displayPoints;
    FUZZ_REQUIRE(!shown.empty() && shown.size() <= points.size());
    FUZZ_REQUIRE(isSortedSelection(shown, points));
    if (points.size() > std::size_t(displayBudget)) {
        FUZZ_REQUIRE(haveSameValues(
            shown, reduceForDisplay(points, displayBudget, range.minWavelength, range.maxWavelength)));
    } else {
        FUZZ_REQUIRE(haveSameValues(shown, points));
    }
    // All samples at one wavelength leave nothing to divide into slots: they are all shown.
    FUZZ_REQUIRE(points.size() <= std::size_t(displayBudget) ||
                 !(range.maxWavelength > range.minWavelength) || shown.size() <= std::size_t(displayBudget));

    FUZZ_REQUIRE(data.buckets.has_value());
    FUZZ_REQUIRE(!data.buckets->empty() && data.buckets->size() <= std::size_t(bucketCount));
    FUZZ_REQUIRE(data.buckets == computeBuckets(points, data.range, bucketCount));

    QJsonParseError parseError;
    const QJsonDocument info =
        QJsonDocument::fromJson(infoLine(QStringLiteral("/tmp/fuzz input"), data).toUtf8(), &parseError);
    FUZZ_REQUIRE(parseError.error == QJsonParseError::NoError && info.isObject());
}

void checkSameSpectrum(const Result<ParsedData, FITSError>& a, const Result<ParsedData, FITSError>& b) {
    FUZZ_REQUIRE(a.hasValue() == b.hasValue());
    if (!a) {
        FUZZ_REQUIRE(a.error() == b.error());
        return;
    }
    FUZZ_REQUIRE(haveSameValues(a->points, b->points));
    FUZZ_REQUIRE(a->range == b->range);
    FUZZ_REQUIRE(a->metadata == b->metadata && a->headerText == b->headerText);
}

} // namespace halvane::fuzz
