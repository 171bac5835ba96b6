/*
 * Tests the sidebar's rules over a store filled by appendSpectra with five spectra, a.fits to
 * e.fits. The rules cover pruning a selection, syncing and parsing the shift text fields,
 * staggering shifts, the FITS header text and the series pane height. Each rule takes a selection
 * and the store's series list and returns a value, so the tests call them without any window.
 */
#include "windows/SeriesSidebarRules.h"

#include "SeriesTestSupport.h"

#include <gtest/gtest.h>

namespace halvane {
namespace {

using namespace paneltest;

class SeriesSidebarRulesTest : public ::testing::Test {
protected:
    // Runs before every test, so each test sees a fresh store of five series whose headers read
    // OBJNAME = 'star N'.
    void SetUp() override { m_ids = appendSpectra(m_store, 5); }
    const std::vector<SeriesEntry>& series() const { return m_store.series(); }
    SeriesStore m_store;
    std::vector<QUuid> m_ids;
};

TEST_F(SeriesSidebarRulesTest, PruneSelectionKeepsExistingIdsOrFallsBackToTheFirstSeries) {
    const QUuid gone = QUuid::createUuid();
    // Ids still in the store are kept as given.
    EXPECT_EQ(pruneSelection({m_ids[1], m_ids[3]}, series()), (QSet<QUuid>{m_ids[1], m_ids[3]}));
    EXPECT_EQ(pruneSelection({m_ids[2], gone}, series()), QSet<QUuid>{m_ids[2]});
    // When no selected id remains, or the selection is empty, the first series is selected. With
    // no series at all the result is empty.
    EXPECT_EQ(pruneSelection({gone}, series()), QSet<QUuid>{m_ids[0]});
    EXPECT_EQ(pruneSelection({}, series()), QSet<QUuid>{m_ids[0]});
    EXPECT_TRUE(pruneSelection({gone}, {}).isEmpty());
}

TEST_F(SeriesSidebarRulesTest, ShiftFieldsFollowOnlyASingleSelectedSeries) {
    m_store.setShifts({m_ids[1]}, -2.5, 0.1);
    // Only a single selected series is synced into the fields, and its shifts format as short text
    // such as -2.5 and 0.1.
    const auto one = syncShiftFields({m_ids[1]}, series());
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(one->xShiftText, QStringLiteral("-2.5"));
    EXPECT_EQ(one->yShiftText, QStringLiteral("0.1"));
    // Two ids, no ids, or an id not in the store all give no field values.
    EXPECT_FALSE(syncShiftFields({m_ids[1], m_ids[2]}, series()).has_value());
    EXPECT_FALSE(syncShiftFields({}, series()).has_value());
    EXPECT_FALSE(syncShiftFields({QUuid::createUuid()}, series()).has_value());
}

TEST_F(SeriesSidebarRulesTest, ShiftFieldsAreNumbersWithEmptyAsZero) {
    // Parsing follows the given locale, so commas are decimal separators here.
    const QLocale german(QLocale::German, QLocale::Germany);
    struct Case {
        const char* name;
        const char* x;
        const char* y;
        std::optional<SeriesShifts> expected;
    };
    // Blank X counts as 0. Text that is not a number, or that is infinite, fails, and every
    // failure gives the same message.
    const Case cases[] = {
        {"empty X is 0", "", "1.5", SeriesShifts{0, 1.5}},
        {"German commas", "-2,5", "0,1", SeriesShifts{-2.5, 0.1}},
        {"bad X", "x", "1", std::nullopt},
        {"bad Y", "1", "1..2", std::nullopt},
        {"infinite Y cannot be drawn", "0", "inf", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = parseShiftFields(QString::fromUtf8(c.x), QString::fromUtf8(c.y), german);
        ASSERT_EQ(parsed.hasValue(), c.expected.has_value());
        if (c.expected) {
            EXPECT_EQ(*parsed, *c.expected);
        } else {
            EXPECT_EQ(parsed.error(),
                      QStringLiteral("Enter numeric values for X shift and Y shift (e.g. -2, 0, 1.5)."));
        }
    }
}

TEST_F(SeriesSidebarRulesTest, AutoStaggersTheSelectedSeriesInStoreOrder) {
    m_store.setShifts({m_ids[0]}, 3, 4);
    // Selected as fifth, second, third: the order of selection does not matter.
    const auto shifts = staggeredShifts({m_ids[4], m_ids[1], m_ids[2]}, series(), SeriesShifts{0.5, 1});
    ASSERT_TRUE(shifts.has_value());
    EXPECT_EQ(shifts->value(m_ids[1]), (SeriesShifts{0.5, 1}));
    EXPECT_EQ(shifts->value(m_ids[2]), (SeriesShifts{0.5, 2}));
    EXPECT_EQ(shifts->value(m_ids[4]), (SeriesShifts{0.5, 3}));
    EXPECT_EQ(shifts->value(m_ids[0]), (SeriesShifts{3, 4})) << "unselected series keep their shifts";
    EXPECT_EQ(shifts->value(m_ids[3]), (SeriesShifts{0, 0}));
    // A selection with no id in the store gives no result.
    EXPECT_FALSE(staggeredShifts({QUuid::createUuid()}, series(), SeriesShifts{0, 1}).has_value());
}

TEST_F(SeriesSidebarRulesTest, FitsHeaderTextExplainsEverySelectionThatShowsNoHeader) {
    // Appended without header text, unlike the series from appendSpectra.
    const QUuid textFile = m_store.appendSeries(smallSpectrum(5000.0), QStringLiteral("/data/plain.txt"));
    EXPECT_EQ(fitsHeaderText({}, series()), QStringLiteral("Select a series to view its FITS header."));
    EXPECT_EQ(fitsHeaderText({m_ids[0], m_ids[1]}, series()),
              QStringLiteral("Select a single series to view its FITS header."));
    EXPECT_EQ(fitsHeaderText({QUuid::createUuid()}, series()), QStringLiteral("Selected series not found."));
    // A single series with no header gets its own message rather than empty text.
    EXPECT_EQ(fitsHeaderText({textFile}, series()),
              QStringLiteral("No FITS header available for this file."));
    // One selected series with a header shows its stored text unchanged.
    EXPECT_EQ(fitsHeaderText({m_ids[2]}, series()), QStringLiteral("OBJNAME = 'star 2'"));
}

TEST(SeriesPaneIdealHeightTest, ShowsThreeToTenRowsAndNeverLessThanTheMinimum) {
    // Expected heights step 28 per row, from 158 at four rows to 326 at ten. Three or fewer rows
    // stay at 140, and more than ten stay at 326.
    const std::pair<int, double> cases[] = {{0, 140}, {3, 140}, {4, 158}, {9, 298}, {10, 326}, {200, 326}};
    for (const auto& [count, expected] : cases) {
        SCOPED_TRACE(count);
        EXPECT_EQ(seriesPaneIdealHeight(count), expected);
    }
}

} // namespace
} // namespace halvane
