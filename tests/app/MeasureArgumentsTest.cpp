/*
 * Tests parseMeasureArguments, which turns the words after --measure into a file list and
 * measurement settings, or into a single error message. Files and options may interleave, and "--"
 * ends option parsing. The continuum option picks the mode: ends by default, the words ends or
 * normalised, or one or two sideband windows. Each rejected input is checked for its exact
 * message, which quotes the offending value.
 */
#include "app/MeasureArguments.h"
#include "support/CommandLineText.h"

#include <gtest/gtest.h>

using namespace halvane;

namespace {

// After "--", words that look like options, such as "--c.txt" and a lone "-", are kept as files.
TEST(MeasureArguments, ReadsFilesAndOptionsInAnyOrder) {
    const auto parsed =
        parseMeasureArguments(words({"a.fits", "--range", "6550:6575.5", "b.txt", "--rest", "6562.801",
                                     "--continuum", "6500:6540,6580:6620", "--", "--c.txt", "-"}));
    ASSERT_TRUE(parsed.hasValue()) << parsed.error().toStdString();
    EXPECT_EQ(parsed->files, words({"a.fits", "b.txt", "--c.txt", "-"}));
    EXPECT_EQ(parsed->settings.range, (Interval{6550.0, 6575.5}));
    EXPECT_EQ(parsed->settings.continuumMode, ContinuumMode::sidebands);
    EXPECT_EQ(parsed->settings.sidebandWindows, (std::vector<Interval>{{6500.0, 6540.0}, {6580.0, 6620.0}}));
    EXPECT_EQ(parsed->settings.restWavelength, 6562.801);
}

// Without --continuum the mode is ends. Windows keep the order given, and a space after the comma
// is accepted.
TEST(MeasureArguments, TheContinuumFormsPickTheMode) {
    const struct {
        const char* continuum; // nullptr: the option is left out
        ContinuumMode expectedMode;
        std::vector<Interval> expectedWindows;
    } cases[] = {
        {nullptr, ContinuumMode::ends, {}},
        {"ends", ContinuumMode::ends, {}},
        {"normalised", ContinuumMode::normalised, {}},
        {"6500:6540", ContinuumMode::sidebands, {{6500.0, 6540.0}}},
        {"6580:6620,6500:6540", ContinuumMode::sidebands, {{6580.0, 6620.0}, {6500.0, 6540.0}}},
        {"-30:-20, 20:30", ContinuumMode::sidebands, {{-30.0, -20.0}, {20.0, 30.0}}},
    };
    for (const auto& c : cases) {
        // Every case shares the same file and range, so only the continuum differs.
        QStringList arguments = words({"a.fits", "--range", "-10:10"});
        if (c.continuum != nullptr) {
            arguments << QStringLiteral("--continuum") << QString::fromUtf8(c.continuum);
        }
        const auto parsed = parseMeasureArguments(arguments);
        ASSERT_TRUE(parsed.hasValue())
            << (c.continuum ? c.continuum : "none") << ": " << parsed.error().toStdString();
        EXPECT_EQ(parsed->settings.continuumMode, c.expectedMode) << (c.continuum ? c.continuum : "none");
        EXPECT_EQ(parsed->settings.sidebandWindows, c.expectedWindows)
            << (c.continuum ? c.continuum : "none");
        EXPECT_EQ(parsed->settings.range, (Interval{-10.0, 10.0}));
        // With no --rest, the rest wavelength stays unset.
        EXPECT_EQ(parsed->settings.restWavelength, std::nullopt);
    }
}

// A missing file is reported before a missing range, even when the only other word is "--". A
// range needs two finite numbers with LO strictly below HI and a point as the decimal mark.
// Continuum words are case-sensitive, and a window list cannot end in a comma or hold three
// windows. --rest must be positive and finite, and any repeated option is an error.
TEST(MeasureArguments, RejectsWhatCannotBeMeasured) {
    const struct {
        std::initializer_list<const char*> arguments;
        const char* reason;
    } cases[] = {
        {{}, "--measure needs at least one spectrum file"},
        {{"--range", "1:2"}, "--measure needs at least one spectrum file"},
        {{"--range", "1:2", "--"}, "--measure needs at least one spectrum file"},
        {{"a.fits"}, "--measure needs --range LO:HI"},
        {{"a.fits", "--continuum", "ends"}, "--measure needs --range LO:HI"},
        {{"a.fits", "--range"}, "--range needs a value"},
        {{"a.fits", "--range", "1:2", "--rest"}, "--rest needs a value"},
        {{"a.fits", "--range", "6600:6500"},
         "--range needs LO:HI with two finite wavelengths, LO below HI, not 6600:6500"},
        {{"a.fits", "--range", "6500:6500"},
         "--range needs LO:HI with two finite wavelengths, LO below HI, not 6500:6500"},
        {{"a.fits", "--range", "6500"},
         "--range needs LO:HI with two finite wavelengths, LO below HI, not 6500"},
        {{"a.fits", "--range", "nan:1"},
         "--range needs LO:HI with two finite wavelengths, LO below HI, not nan:1"},
        {{"a.fits", "--range", "1:inf"},
         "--range needs LO:HI with two finite wavelengths, LO below HI, not 1:inf"},
        {{"a.fits", "--range", "1,5:7"},
         "--range needs LO:HI with two finite wavelengths, LO below HI, not 1,5:7"},
        {{"a.fits", "--range", "1:2", "--range", "3:4"}, "--range given twice"},
        {{"a.fits", "--range", "1:2", "--continuum", "edges"},
         "--continuum needs ends, normalised or one or two windows LO:HI[,LO:HI], LO below HI, not edges"},
        {{"a.fits", "--range", "1:2", "--continuum", "Ends"},
         "--continuum needs ends, normalised or one or two windows LO:HI[,LO:HI], LO below HI, not Ends"},
        {{"a.fits", "--range", "1:2", "--continuum", "5:4"},
         "--continuum needs ends, normalised or one or two windows LO:HI[,LO:HI], LO below HI, not 5:4"},
        {{"a.fits", "--range", "1:2", "--continuum", "3:4,"},
         "--continuum needs ends, normalised or one or two windows LO:HI[,LO:HI], LO below HI, not 3:4,"},
        {{"a.fits", "--range", "1:2", "--continuum", "3:4,5:6,7:8"},
         "--continuum needs ends, normalised or one or two windows LO:HI[,LO:HI], LO below HI, not "
         "3:4,5:6,7:8"},
        {{"a.fits", "--range", "1:2", "--continuum", "ends", "--continuum", "normalised"},
         "--continuum given twice"},
        {{"a.fits", "--range", "1:2", "--rest", "0"}, "--rest needs a positive wavelength in \u00c5, not 0"},
        {{"a.fits", "--range", "1:2", "--rest", "-6562.8"},
         "--rest needs a positive wavelength in \u00c5, not -6562.8"},
        {{"a.fits", "--range", "1:2", "--rest", "inf"},
         "--rest needs a positive wavelength in \u00c5, not inf"},
        {{"a.fits", "--range", "1:2", "--rest", "6562,8"},
         "--rest needs a positive wavelength in \u00c5, not 6562,8"},
        {{"a.fits", "--range", "1:2", "--rest", "1", "--rest", "2"}, "--rest given twice"},
        {{"a.fits", "--range", "1:2", "--zoom", "1:2"}, "unknown option --zoom"},
        {{"a.fits", "--range", "1:2", "--info"}, "unknown option --info"},
        {{"-x", "a.fits"}, "unknown option -x"},
    };
    // The assert stops the loop at the first input that wrongly parses, labelled with the reason
    // it should have given.
    for (const auto& c : cases) {
        const auto parsed = parseMeasureArguments(words(c.arguments));
        ASSERT_FALSE(parsed.hasValue()) << c.reason;
        EXPECT_EQ(parsed.error(), QString::fromUtf8(c.reason));
    }
}

// Values that begin with a minus sign are taken as the values of --range and --continuum, not as
// options. Exponent form is read too, so -5e2:-1e2 gives −500 to −100.
TEST(MeasureArguments, ANegativeRangeIsAValueNotAnOption) {
    const auto parsed =
        parseMeasureArguments(words({"--range", "-5e2:-1e2", "--continuum", "-900:-600", "a"}));
    ASSERT_TRUE(parsed.hasValue()) << parsed.error().toStdString();
    EXPECT_EQ(parsed->settings.range, (Interval{-500.0, -100.0}));
    EXPECT_EQ(parsed->settings.sidebandWindows, (std::vector<Interval>{{-900.0, -600.0}}));
    EXPECT_EQ(parsed->files, words({"a"}));
}

} // namespace
