/*
 * Checks how intensity normalisation scales are worked out and applied. Each table case turns its
 * fixtures into SeriesEntry values with makeSeries, runs normalizationScales over the selection,
 * and compares either the whole scale vector or the description of the single error returned. The
 * cases show that a scale is the first series' mean over the selection divided by that series' own
 * mean. The remaining tests fix the exact error wording and the result for an empty list. They
 * also check that SeriesStore::normalise changes every stored scale with one version step and one
 * notification, or changes nothing at all.
 */
#include "data/Normalization.h"

#include "data/SeriesStore.h"
#include "reduction/SpectrumReduction.h"
#include "support/Uuid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using namespace halvane;

namespace {

// Describes one series for a case. Cases fill it positionally in field order: name, samples, x
// shift, y shift, earlier scale, visibility. samples must not be empty and must be ascending,
// because makeSeries reads the wavelength range from its first and last entries.
struct SeriesFixture {
    const char* name;
    std::vector<std::pair<double, double>> samples; // ascending wavelengths
    double xShift = 0.0;
    double yShift = 0.0;
    double previousScale = 1.0;
    bool isVisible = true;
};

// Builds a SeriesEntry directly, without a store, so a case can set shifts, an earlier scale and
// visibility freely. For samples {1,1},{2,1},{3,1e10} the range comes out as wavelengths 1..3 and
// intensities 1..1e10.
SeriesEntry makeSeries(const SeriesFixture& fixture) {
    PointList points;
    // Both intensity bounds start at the first sample's intensity so the loop below can only widen
    // them.
    SeriesRange range{fixture.samples.front().first, fixture.samples.back().first,
                      fixture.samples.front().second, fixture.samples.front().second};
    for (const auto& [wavelength, intensity] : fixture.samples) {
        points.push_back(DataPoint{wavelength, intensity});
        range.minIntensity = std::min(range.minIntensity, intensity);
        range.maxIntensity = std::max(range.maxIntensity, intensity);
    }
    SeriesEntry entry;
    entry.id = makeRandomUuid();
    entry.name = QString::fromUtf8(fixture.name);
    entry.points = std::make_shared<const PointList>(std::move(points));
    // The display list is the same shared list as the full one, since these cases never depend on
    // thinning.
    entry.displayPoints = entry.points;
    entry.range = range;
    entry.xShift = fixture.xShift;
    entry.yShift = fixture.yShift;
    // The earlier scale is stored so a case can show that normalisation ignores it.
    entry.normalizationScale = fixture.previousScale;
    entry.isVisible = fixture.isVisible;
    return entry;
}

// Keeps fixture order, which matters: the first entry is the reference and the first failing entry
// decides the error.
std::vector<SeriesEntry> makeSeriesList(const std::vector<SeriesFixture>& fixtures) {
    std::vector<SeriesEntry> list;
    for (const SeriesFixture& fixture : fixtures) {
        list.push_back(makeSeries(fixture));
    }
    return list;
}

// expectedScales is compared with exact equality, so every expected value in the table is exactly
// representable in a double.
struct NormalizationCase {
    std::string label;
    std::vector<SeriesFixture> series;
    Interval selection;
    std::vector<double> expectedScales; // used when expectedError is absent
    std::optional<QString> expectedError = std::nullopt;
};

// Makes gtest print a failing parameter by its label instead of dumping the struct's bytes.
void PrintTo(const NormalizationCase& c, std::ostream* os) {
    *os << c.label;
}

class NormalizationCases : public ::testing::TestWithParam<NormalizationCase> {};

// Samples every 1 Å from 6550 to 6570 at the given intensity.
std::vector<std::pair<double, double>> flat(double intensity) {
    std::vector<std::pair<double, double>> samples;
    for (int w = 6550; w <= 6570; ++w) {
        samples.emplace_back(w, intensity);
    }
    return samples;
}

// Worked examples: in "both ends", a averages (1+3)/2=2 and b averages 1, giving 2, while the
// samples at 12 and 9 fall outside. In "x shift", b's window becomes 6550..6560, so b averages
// (2+4+6)/3=4 against 8, giving 2. Hidden series still take part. For overflow, 1e308+1e308 is
// infinite, so the mean is rejected. 1e10/1e-310 is infinite. A scale of 1e300 times the peak 1e10
// exceeds the double range. ±1e308 are finite but lie 2e308 apart. 1e-300/1e100 underflows to
// zero.
const NormalizationCase normalizationCases[] = {
    {"one series gets scale 1", {{"a.txt", flat(7.0)}}, {6555.0, 6560.0}, {1.0}},
    {"means 2 and 4 give the second scale 0.5",
     {{"a.txt", flat(2.0)}, {"b.txt", flat(4.0)}},
     {6555.0, 6560.0},
     {1.0, 0.5}},
    {"a hidden first series is the reference and a hidden second is rescaled",
     {{"a.txt", flat(2.0), 0, 0, 1, false}, {"b.txt", flat(4.0), 0, 0, 1, false}, {"c.txt", flat(1.0)}},
     {6555.0, 6560.0},
     {1.0, 0.5, 2.0}},
    {"earlier scales and the y shift play no part",
     {{"a.txt", flat(2.0), 0, 100.0, 5.0}, {"b.txt", flat(8.0), 0, -3.0, 0.25}},
     {6555.0, 6560.0},
     {1.0, 0.25}},
    {"both ends of the selection count, samples outside do not",
     {{"a.txt", {{10.0, 1.0}, {11.0, 3.0}, {12.0, 100.0}}},
      {"b.txt", {{9.0, 50.0}, {10.0, 1.0}, {11.0, 1.0}}}},
     {10.0, 11.0},
     {1.0, 2.0}},
    {"the selection is moved back by each series' x shift",
     {{"a.txt", {{6560.0, 8.0}, {6570.0, 8.0}}},
      {"b.txt", {{6550.0, 2.0}, {6555.0, 4.0}, {6560.0, 6.0}, {6565.0, 100.0}}, 10.0}},
     {6560.0, 6570.0},
     {1.0, 2.0}},
    {"a negative mean gives a negative scale",
     {{"a.txt", flat(2.0)}, {"b.txt", flat(-4.0)}},
     {6555.0, 6560.0},
     {1.0, -0.5}},
    {"a second series without points in the selection",
     {{"a.txt", flat(2.0)}, {"b.txt", {{7000.0, 1.0}, {7001.0, 2.0}}}},
     {6555.0, 6560.0},
     {},
     QStringLiteral("No data points in the selected range for b.txt.")},
    {"a first series without points in the selection",
     {{"a.txt", {{7000.0, 1.0}, {7001.0, 2.0}}}, {"b.txt", flat(2.0)}},
     {6555.0, 6560.0},
     {},
     QStringLiteral("No data points in the selected range for the first series.")},
    {"a reference averaging exactly zero",
     {{"a.txt", {{1.0, -1.5}, {2.0, 1.5}}}, {"b.txt", {{1.0, 1.0}, {2.0, 1.0}}}},
     {1.0, 2.0},
     {},
     QStringLiteral("Reference series mean is zero in the selected range.")},
    {"a second series averaging zero",
     {{"a.txt", {{1.0, 1.0}, {2.0, 1.0}}}, {"zero.txt", {{1.0, -2.0}, {2.0, 2.0}}}},
     {1.0, 2.0},
     {},
     QStringLiteral(
         "Cannot normalise zero.txt: the selected range has a zero or non-finite mean intensity.")},
    {"a reference whose sum overflows",
     {{"big.txt", {{1.0, 1e308}, {2.0, 1e308}}}, {"b.txt", {{1.0, 1.0}, {2.0, 1.0}}}},
     {1.0, 2.0},
     {},
     QStringLiteral("Cannot normalise big.txt: the selected range has a zero or non-finite mean intensity.")},
    {"a tiny mean against a large reference gives an infinite scale",
     {{"a.txt", {{1.0, 1e10}, {2.0, 1e10}}}, {"tiny.txt", {{1.0, 1e-310}, {2.0, 1e-310}}}},
     {1.0, 2.0},
     {},
     QStringLiteral("Cannot normalise tiny.txt: the resulting intensity values exceed the supported range.")},
    {"a finite scale that overflows the series' extremes",
     {{"a.txt", {{1.0, 1e300}, {2.0, 1e300}}}, {"peak.txt", {{1.0, 1.0}, {2.0, 1.0}, {3.0, 1e10}}}},
     {1.0, 2.0},
     {},
     QStringLiteral("Cannot normalise peak.txt: the resulting intensity values exceed the supported range.")},
    {"scaled extremes that are finite but too far apart to plot",
     {{"a.txt", {{1.0, 1e307}, {2.0, 1e307}}},
      {"wide.txt", {{1.0, 1.0}, {2.0, 1.0}, {3.0, -10.0}, {4.0, 10.0}}}},
     {1.0, 2.0},
     {},
     QStringLiteral("Cannot normalise wide.txt: the resulting intensity values exceed the supported range.")},
    {"a scale that underflows to zero",
     {{"a.txt", {{1.0, 1e-300}, {2.0, 1e-300}}}, {"huge.txt", {{1.0, 1e100}, {2.0, 1e100}}}},
     {1.0, 2.0},
     {},
     QStringLiteral("Cannot normalise huge.txt: the resulting intensity values exceed the supported range.")},
    {"the first failing series in list order decides",
     {{"a.txt", flat(2.0)}, {"c.txt", flat(0.0)}, {"b.txt", {{7000.0, 1.0}}}},
     {6555.0, 6560.0},
     {},
     QStringLiteral("Cannot normalise c.txt: the selected range has a zero or non-finite mean intensity.")},
};

} // namespace

// A case expects either a scale vector or a failure whose description matches exactly. It never
// expects a partial result.
TEST_P(NormalizationCases, GivesTheScalesOrTheFirstError) {
    const NormalizationCase& c = GetParam();
    // Entries are rebuilt for every case with fresh random ids, and no case depends on the ids.
    const std::vector<SeriesEntry> series = makeSeriesList(c.series);
    const Result<std::vector<double>, NormalizationError> scales = normalizationScales(series, c.selection);
    if (c.expectedError) {
        ASSERT_FALSE(scales.hasValue());
        EXPECT_EQ(scales.error().description(), *c.expectedError);
    } else {
        // Streams the refusal reason into the failure message so an unexpected error shows what
        // went wrong.
        ASSERT_TRUE(scales.hasValue()) << scales.error().description().toStdString();
        EXPECT_EQ(*scales, c.expectedScales);
    }
}

// Creates one test instance per array entry, which PrintTo reports by its label.
INSTANTIATE_TEST_SUITE_P(Normalization, NormalizationCases, ::testing::ValuesIn(normalizationCases));

// Kinds that name a series insert the given file name unchanged. The two reference kinds name no
// file and speak of the first series or the reference.
TEST(NormalizationError, DescriptionsNameTheSeriesByItsFileName) {
    EXPECT_EQ(NormalizationError::missingData(QStringLiteral("m31.fits")).description(),
              QStringLiteral("No data points in the selected range for m31.fits."));
    EXPECT_EQ(NormalizationError::invalidMean(QStringLiteral("m31.fits")).description(),
              QStringLiteral(
                  "Cannot normalise m31.fits: the selected range has a zero or non-finite mean intensity."));
    EXPECT_EQ(NormalizationError::invalidScale(QStringLiteral("m31.fits")).description(),
              QStringLiteral(
                  "Cannot normalise m31.fits: the resulting intensity values exceed the supported range."));
    EXPECT_EQ(NormalizationError::missingReference().description(),
              QStringLiteral("No data points in the selected range for the first series."));
    EXPECT_EQ(NormalizationError::zeroReference().description(),
              QStringLiteral("Reference series mean is zero in the selected range."));
}

// An empty list is a success with no scales rather than a missing-reference error.
// OperationsOnAnEmptyStore relies on this when it expects normalise to succeed without a version
// step.
TEST(Normalization, AnEmptyListNeedsNoScales) {
    const Result<std::vector<double>, NormalizationError> scales =
        normalizationScales({}, Interval{1.0, 2.0});
    ASSERT_TRUE(scales.hasValue());
    EXPECT_TRUE(scales->empty());
}

// Over 1..2, a averages 2, b averages 4 and c averages 1, which gives scales 1, 0.5 and 2. Four
// notifications means one per append plus one for the normalisation.
TEST(Normalization, TheStoreChangesAllScalesTogetherOrNone) {
    SeriesStore store;
    int notifications = 0;
    QObject::connect(&store, &SeriesStore::changed, [&notifications] { ++notifications; });
    for (const SeriesFixture& fixture : {SeriesFixture{"a.txt", {{1.0, 2.0}, {2.0, 2.0}, {3.0, 6.0}}},
                                         SeriesFixture{"b.txt", {{1.0, 4.0}, {2.0, 4.0}, {3.0, 4.0}}},
                                         SeriesFixture{"c.txt", {{1.0, 1.0}, {2.0, 1.0}}}}) {
        ParsedData data;
        // makeSeries is called twice and each call makes a new id, but only the points and range
        // are passed on. The store gives the series its own id.
        data.points = *makeSeries(fixture).points;
        data.displayPoints = data.points;
        data.range = makeSeries(fixture).range;
        store.appendSeries(std::move(data), QString::fromUtf8(fixture.name));
    }
    // Later version checks are relative to this value, so they do not depend on how much each
    // append moves the counter.
    const long long versionAfterLoading = store.dataVersion();

    ASSERT_TRUE(store.normalise(Interval{1.0, 2.0}).hasValue());
    EXPECT_EQ(store.dataVersion(), versionAfterLoading + 1);
    EXPECT_EQ(notifications, 4);
    EXPECT_EQ(store.series()[0].normalizationScale, 1.0);
    EXPECT_EQ(store.series()[1].normalizationScale, 0.5);
    EXPECT_EQ(store.series()[2].normalizationScale, 2.0);

    // c.txt has no sample at 3: nothing changes, not even the first two series' scales.
    const Result<Done, NormalizationError> failed = store.normalise(Interval{3.0, 3.0});
    ASSERT_FALSE(failed.hasValue());
    EXPECT_EQ(failed.error(), NormalizationError::missingData(QStringLiteral("c.txt")));
    EXPECT_EQ(store.dataVersion(), versionAfterLoading + 1);
    EXPECT_EQ(notifications, 4);
    EXPECT_EQ(store.series()[1].normalizationScale, 0.5);
    EXPECT_EQ(store.series()[2].normalizationScale, 2.0);

    // Scales are replaced, not multiplied: repeating the selection gives the same result.
    store.removeSeries({store.series()[2].id});
    ASSERT_TRUE(store.normalise(Interval{1.0, 3.0}).hasValue());
    const double secondScale = store.series()[1].normalizationScale;
    EXPECT_DOUBLE_EQ(secondScale, (10.0 / 3.0) / 4.0);
    // An identical second result shows the means are taken from the unscaled samples. If b's
    // samples had been rescaled first, its mean would now equal the reference's.
    ASSERT_TRUE(store.normalise(Interval{1.0, 3.0}).hasValue());
    EXPECT_EQ(store.series()[1].normalizationScale, secondScale);
    // The first series stays the reference, so its scale is 1 each time.
    EXPECT_EQ(store.series()[0].normalizationScale, 1.0);
}
