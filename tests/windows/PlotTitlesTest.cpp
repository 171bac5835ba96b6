/*
 * Checks the three title helpers against small series lists. windowTitle names the first entry and
 * counts the rest, whatever their visibility. automaticPlotTitle looks for a name that the visible
 * series share. plotTitle prefers a trimmed custom title and otherwise falls back to the automatic
 * one. A local builder makes each SeriesEntry, so every case spells out only the fields it varies.
 */
#include "windows/PlotTitles.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace halvane;

namespace {

// Builds an entry with a name, and adds a target and an observer only when they are given. Omitted
// optionals leave those fields at their defaults, so cases can tell an absent name apart from a
// blank one.
SeriesEntry series(const char* name, std::optional<const char*> target = std::nullopt,
                   std::optional<const char*> observer = std::nullopt, bool isVisible = true) {
    SeriesEntry entry;
    entry.name = QString::fromUtf8(name);
    if (target) {
        entry.targetName = QString::fromUtf8(*target);
    }
    if (observer) {
        entry.observerName = QString::fromUtf8(*observer);
    }
    entry.isVisible = isVisible;
    return entry;
}

TEST(PlotTitles, WindowTitleNamesTheFirstSeriesAndCountsTheOthersHiddenOnesIncluded) {
    EXPECT_EQ(windowTitle({}), QStringLiteral("Halvane"));
    const std::vector<SeriesEntry> one{series("a.fits")};
    EXPECT_EQ(windowTitle(one), QStringLiteral("a.fits"));
    std::vector<SeriesEntry> three{series("a.fits"), series("b.fits"), series("c.fits")};
    // With three entries the title is the first name plus a count of the other two.
    EXPECT_EQ(windowTitle(three), QStringLiteral("a.fits + 2 more"));
    for (SeriesEntry& entry : three) {
        entry.isVisible = false;
    }
    // Hiding every entry leaves the title unchanged, so the window title ignores visibility.
    EXPECT_EQ(windowTitle(three), QStringLiteral("a.fits + 2 more"));
}

TEST(PlotTitles, AutomaticTitleFollowsTheVisibleSeries) {
    const struct {
        const char* name;
        std::vector<SeriesEntry> series;
        const char* expected;
    } cases[] = {
        {"empty store", {}, "No file loaded"},
        {"all hidden", {series("a.fits", "Vega", {}, false), series("b.fits", "Vega", {}, false)}, ""},
        {"one visible of two", {series("a.fits", "Vega"), series("b.fits", "Deneb", {}, false)}, "a.fits"},
        {"one visible ignores its target", {series("a.fits", "Vega")}, "a.fits"},
        {"shared target after trimming", {series("a.fits", " Vega"), series("b.fits", "Vega\n")}, "Vega"},
        {"absent and blank targets are ignored",
         {series("a.fits", "Vega"), series("b.fits"), series("c.fits", "  ")},
         "Vega"},
        {"targets differing in case leave it to the observers",
         {series("a.fits", "Vega", "Ann"), series("b.fits", "vega", " Ann ")},
         "Ann"},
        {"nothing shared", {series("a.fits", "Vega", "Ann"), series("b.fits", "Deneb", "Bo")}, ""},
        {"no names at all", {series("a.txt"), series("b.txt")}, ""},
        {"hidden series do not vote",
         {series("a.fits", "Vega"), series("b.fits", "Vega"), series("c.fits", "Deneb", {}, false)},
         "Vega"},
    };
    // A single visible series is named by its file. Two or more use a trimmed target shared by all
    // that have one, then a shared trimmed observer, and otherwise an empty title. Targets compare
    // by case, so Vega and vega do not match.
    for (const auto& c : cases) {
        EXPECT_EQ(automaticPlotTitle(c.series), QString::fromUtf8(c.expected)) << c.name;
    }
}

TEST(PlotTitles, CustomTitleIsTrimmedAndBlankMeansAutomatic) {
    const std::vector<SeriesEntry> two{series("a.fits", "Vega"), series("b.fits", "Vega")};
    // Leading spaces and a trailing newline are trimmed from a custom title.
    EXPECT_EQ(plotTitle(QStringLiteral("  Night one \n"), two), QStringLiteral("Night one"));
    // A custom title of only spaces counts as blank, so the shared target Vega is shown.
    EXPECT_EQ(plotTitle(QStringLiteral("   "), two), QStringLiteral("Vega"));
    // A null custom title with an empty list falls through to the empty-store text.
    EXPECT_EQ(plotTitle(QString(), {}), QStringLiteral("No file loaded"));
}

} // namespace
