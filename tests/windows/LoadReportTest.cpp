/*
 * Tests the load report rules. continuedLoadReport merges a new delivery into the previous report
 * when the two share a request id, and loadReportMessage renders failures and cancelled files.
 * loadProgressText summarises the pending file names.
 */
#include "windows/LoadReport.h"

#include <gtest/gtest.h>

using namespace halvane;

namespace {

// Turns UTF-8 literals into a QStringList so that non-ASCII names can be written inline.
QStringList texts(std::initializer_list<const char*> utf8) {
    QStringList list;
    for (const char* text : utf8) {
        list.append(QString::fromUtf8(text));
    }
    return list;
}

// The fields are the request ids, then the failure lines, then the cancelled file names.
LoadReport report(QSet<OpenRequestID> ids, std::initializer_list<const char*> failures,
                  std::initializer_list<const char*> cancelled = {}) {
    return LoadReport{std::move(ids), texts(failures), texts(cancelled)};
}

TEST(LoadReport, ARequestArrivingInPartsIsReportedAsAWholeAndANewOneStartsAfresh) {
    struct Case {
        const char* name;
        std::optional<LoadReport> previous;
        LoadReport delivered;
        LoadReport expected;
    };
    // If any id is shared, the ids are unioned and new failures and cancellations are appended
    // after the earlier ones; otherwise the new report replaces the old. For example, {1,2} then
    // {2,3} gives {1,2,3}. Id 0 is dropped from the ids and never continues a report.
    const Case cases[] = {
        {"first report", std::nullopt, report({1}, {"a.fits: x"}), report({1}, {"a.fits: x"})},
        {"same request: appended after the earlier failures", report({1}, {"a.fits: x"}, {"c.fits"}),
         report({1}, {"b.fits: y"}, {"d.fits"}),
         report({1}, {"a.fits: x", "b.fits: y"}, {"c.fits", "d.fits"})},
        {"same request, all loaded: earlier failures stay", report({1}, {"a.fits: x"}), report({1}, {}),
         report({1}, {"a.fits: x"})},
        {"another request replaces", report({1}, {"a.fits: x"}), report({2}, {}), report({2}, {})},
        {"a delivery of several requests continues the one it shares", report({1, 2}, {"a.fits: x"}),
         report({2, 3}, {"b.fits: y"}), report({1, 2, 3}, {"a.fits: x", "b.fits: y"})},
        {"files without a request never continue a report", report({1}, {"a.fits: x"}),
         report({0}, {"b.fits: y"}), report({}, {"b.fits: y"})},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(continuedLoadReport(test.previous, test.delivered), test.expected);
    }
}

TEST(LoadReport, MessageListsFailuresUnderTheDesignedPrefixThenEachCancelledFile) {
    struct Case {
        const char* name;
        LoadReport report;
        std::optional<QString> expected;
    };
    // No message is produced when nothing failed or was cancelled. Failures go under one "Failed
    // to load:" heading, one per line, and each cancelled file gets its own "Cancelled loading:"
    // line after them.
    const Case cases[] = {
        {"all loaded", report({1}, {}), std::nullopt},
        {"two failures", report({1}, {"nope1.fits: gone", "nope2.fits: gone"}),
         QStringLiteral("Failed to load:\nnope1.fits: gone\nnope2.fits: gone")},
        {"cancelled only", report({1}, {}, {"big.fits.gz"}),
         QStringLiteral("Cancelled loading: big.fits.gz")},
        {"both", report({1}, {"a.fits: bad"}, {"b.fits", "c.txt"}),
         QStringLiteral("Failed to load:\na.fits: bad\nCancelled loading: b.fits\nCancelled loading: c.txt")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(loadReportMessage(test.report), test.expected);
    }
}

TEST(LoadReport, ProgressTextNamesTheFirstFileAndCountsTheOthers) {
    // No names gives an empty string, and one name is shown alone. For three names the first is
    // shown and the other two are counted as "and 2 more".
    EXPECT_EQ(loadProgressText({}), QString());
    EXPECT_EQ(loadProgressText({QStringLiteral("big.fits.gz")}), QStringLiteral("Loading big.fits.gz\u2026"));
    EXPECT_EQ(loadProgressText({QStringLiteral("a.fits"), QStringLiteral("b.txt"), QStringLiteral("c.txt")}),
              QStringLiteral("Loading a.fits and 2 more\u2026"));
}

} // namespace
