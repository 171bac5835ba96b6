/*
 * Tests versionLine, which formats "Version <version> (<build>)" and puts a dash in place of
 * either part when it is empty or, as the two-space case shows, only whitespace.
 */
#include "platform/VersionLine.h"

#include <gtest/gtest.h>

namespace halvane {
namespace {

TEST(VersionLineTest, ShowsVersionAndBuildWithADashForWhatIsMissing) {
    struct Case {
        const char* version;
        const char* build;
        const char* line;
    };
    for (const Case& testCase : {Case{"0.1.0", "1", "Version 0.1.0 (1)"}, Case{"", "7", "Version - (7)"},
                                 Case{"2.3", "", "Version 2.3 (-)"}, Case{"", "", "Version - (-)"},
                                 Case{"  ", "12", "Version - (12)"}}) {
        // The expected line labels each case, so a failure names the case that failed.
        SCOPED_TRACE(testCase.line);
        EXPECT_EQ(versionLine(QString::fromUtf8(testCase.version), QString::fromUtf8(testCase.build)),
                  QString::fromUtf8(testCase.line));
    }
}

} // namespace
} // namespace halvane
