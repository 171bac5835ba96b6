/*
 * Tests suggestedExportFileName, which turns a plot title into a file name. It trims the title and
 * replaces each path separator, each reserved character and each control or line-separator
 * character with its own dash. It falls back to the given default when only blanks remain. The
 * file also checks the user texts that ExportError gives.
 */
#include "plot/PlotExportFileName.h"
#include "plot/PlotExportError.h"

#include <gtest/gtest.h>

using namespace halvane;

namespace {

// Repeated unsafe characters give repeated dashes, and a line break inside the title becomes a
// dash, while one at the end is trimmed. Spaces, parentheses, dots and non-ASCII letters are kept.
// The literals are split after \x07 and after the separator's bytes because a hex escape would
// otherwise go on to swallow the hex digits "e" and "b" that follow.
TEST(PlotExportFileName, ReplacesUnsafeCharactersAndFallsBackWhenNothingRemains) {
    const struct {
        const char* title;
        const char* expected;
    } cases[] = {
        {"Vega / night one", "Vega - night one"},
        {"a:b", "a-b"},
        {"   ", "Halvane"},
        {"", "Halvane"},
        {"  Vega  \n", "Vega"},
        {"a//b", "a--b"},
        {"a\\b?c%d*e|f\"g<h>i", "a-b-c-d-e-f-g-h-i"},
        {"first\nsecond\tthird", "first-second-third"},
        {"bell\x07"
         "end",
         "bell-end"},
        {"a\xe2\x80\xa8"
         "b",
         "a-b"}, // U+2028 LINE SEPARATOR
        {"/", "-"},
        {"M 31 (core)", "M 31 (core)"},
        {"Ångström.fits", "Ångström.fits"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(suggestedExportFileName(QString::fromUtf8(c.title), QStringLiteral("Halvane")),
                  QString::fromUtf8(c.expected))
            << "title: " << c.title;
    }
}

TEST(PlotExportFileName, ASeparatorBetweenBlanksStillYieldsAName) {
    // Trimming happens again after the replacement, so " / " keeps its dash.
    EXPECT_EQ(suggestedExportFileName(QStringLiteral(" / "), QStringLiteral("Halvane")), QStringLiteral("-"));
}

// A write failure puts the system's error text after a fixed prefix.
TEST(PlotExportError, DescriptionsAreTheUserTexts) {
    EXPECT_EQ(ExportError::writeFailed(QStringLiteral("Permission denied")).description(),
              QStringLiteral("Failed to write PNG: Permission denied"));
    EXPECT_EQ(ExportError::pngEncodingFailed().description(),
              QStringLiteral("Failed to create PNG data for the current plot."));
}

} // namespace
