/*
 * Checks that sessionOpenReportMessage turns a report of missing and changed paths into one
 * message, or into none when both lists are empty. Each row of the case table pairs a report with
 * the text it should give, and a single loop checks every row. The expected texts fix the layout:
 * one heading per non-empty list and each path on its own line in the order given. Missing paths
 * come before changed ones, with an empty line between, and tabs and markup in a path are kept as
 * written.
 */
#include "app/SessionOpenReport.h"

#include <gtest/gtest.h>

#include <optional>

using namespace halvane;

TEST(SessionOpenReport, OneMessageListsEachKindOfFileOnePathALine) {
    const QString missing = QStringLiteral("These files could not be opened:");
    const QString changed = QStringLiteral("These files have changed since the session was saved:");
    const struct {
        const char* name;
        SessionOpenReport report;
        std::optional<QString> message;
    } cases[] = {
        {"nothing to tell", {}, std::nullopt},
        {"one missing file",
         {{QStringLiteral("/a/one.fits")}, {}},
         missing + QStringLiteral("\n/a/one.fits")},
        {"missing files in their order",
         {{QStringLiteral("/b/two.txt"), QStringLiteral("/a/one.fits")}, {}},
         missing + QStringLiteral("\n/b/two.txt\n/a/one.fits")},
        {"changed files only",
         {{}, {QStringLiteral("/a/one.fits"), QStringLiteral("/a/two.fits")}},
         changed + QStringLiteral("\n/a/one.fits\n/a/two.fits")},
        {"both, missing first, an empty line between",
         {{QStringLiteral("/gone.fits")}, {QStringLiteral("/edited.txt")}},
         missing + QStringLiteral("\n/gone.fits\n\n") + changed + QStringLiteral("\n/edited.txt")},
        {"markup and tabs in a path are kept as written",
         {{QStringLiteral("/a/odd\tname <b>.fits")}, {}},
         missing + QStringLiteral("\n/a/odd\tname <b>.fits")},
    };
    for (const auto& testCase : cases) {
        // All cases share one EXPECT_EQ, so SCOPED_TRACE labels any failure with the name of the
        // case that caused it.
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(sessionOpenReportMessage(testCase.report), testCase.message);
    }
}
