/*
 * Checks parseExportArguments, which takes the words after --export and returns either the parsed
 * options or an error message. The tests build the input with words() and check fields on success
 * or only the start of the error text on failure. Together they pin down that the first word is
 * the output PNG, options and files may interleave, and "--" ends option reading. They also cover
 * how zoom and line values are split and validated, the defaults a bare call gets, and which
 * malformed or repeated options are refused.
 */
#include "app/ExportArguments.h"
#include "support/CommandLineText.h"

#include <gtest/gtest.h>

using namespace halvane;

namespace {

// The first word is always the output path. Each later word is either an option, with its value in
// the following word, or a file. After "--", even "--c.txt" is kept as a file name.
TEST(ExportArguments, ReadsOutputOptionsAndFilesInAnyOrder) {
    const auto parsed = parseExportArguments(
        words({"out.png", "a.fits", "--zoom", "6500:6600.5", "--title", "Night / one", "--line",
               "H-alpha:6562.801", "b.txt", "--line", "[N II]:6583.45,6548.05", "--flux", "--", "--c.txt"}));
    ASSERT_TRUE(parsed.hasValue()) << parsed.error().toStdString();
    EXPECT_EQ(parsed->outputPath, QStringLiteral("out.png"));
    EXPECT_EQ(parsed->files, words({"a.fits", "b.txt", "--c.txt"}));
    EXPECT_EQ(parsed->zoomDomain, (Interval{6500.0, 6600.5}));
    EXPECT_EQ(parsed->customChartTitle, QStringLiteral("Night / one"));
    EXPECT_EQ(parsed->yAxisLabelOption, YAxisLabelOption::flux);
    ASSERT_EQ(parsed->spectralLines.size(), 2U);
    EXPECT_EQ(parsed->spectralLines[0].label, QStringLiteral("H-alpha"));
    EXPECT_EQ(parsed->spectralLines[0].wavelengths, std::vector<double>{6562.801});
    EXPECT_TRUE(parsed->spectralLines[0].isEnabled);
    EXPECT_EQ(parsed->spectralLines[1].label, QStringLiteral("[N II]"));
    // The wavelengths were given as 6583.45,6548.05 and are stored in ascending order. Each --line
    // also gets its own fresh id.
    EXPECT_EQ(parsed->spectralLines[1].wavelengths, (std::vector<double>{6548.05, 6583.45})) << "sorted";
    EXPECT_NE(parsed->spectralLines[0].id, parsed->spectralLines[1].id);
}

// With only the output and one file, every option keeps the window's starting value: no zoom, an
// empty custom title, relative intensity on the y axis and no spectral lines.
TEST(ExportArguments, DefaultsAreTheWindowsDefaults) {
    const auto parsed = parseExportArguments(words({"out.png", "a.fits"}));
    ASSERT_TRUE(parsed.hasValue());
    EXPECT_EQ(parsed->zoomDomain, std::nullopt);
    EXPECT_TRUE(parsed->customChartTitle.isEmpty());
    EXPECT_EQ(parsed->yAxisLabelOption, YAxisLabelOption::relativeIntensity);
    EXPECT_TRUE(parsed->spectralLines.empty());
}

// A line value is split at its last colon, so "Ca II: K:3933.66" gives the label "Ca II: K" and
// the wavelength 3933.66. Zoom bounds accept a sign and an exponent: -5e2 reads as -500 and +1e3
// as 1000.
TEST(ExportArguments, LineLabelsMayContainColonsAndZoomMayBeNegative) {
    const auto parsed =
        parseExportArguments(words({"out.png", "--line", "Ca II: K:3933.66", "--zoom", "-5e2:+1e3", "a"}));
    ASSERT_TRUE(parsed.hasValue()) << parsed.error().toStdString();
    EXPECT_EQ(parsed->spectralLines.at(0).label, QStringLiteral("Ca II: K"));
    EXPECT_EQ(parsed->spectralLines.at(0).wavelengths, std::vector<double>{3933.66});
    EXPECT_EQ(parsed->zoomDomain, (Interval{-500.0, 1000.0}));
}

// Only the start of each error is compared, so a message may add detail after it. Among the cases,
// LO must be strictly below HI (6500:6500 fails), bounds must be finite with a dot decimal, and a
// line needs a non-blank label and a non-negative wavelength list with no empty entry.
TEST(ExportArguments, RejectsWhatCannotBeDrawn) {
    const struct {
        std::initializer_list<const char*> arguments;
        const char* reasonStart;
    } cases[] = {
        {{}, "--export needs the output PNG file"},
        {{"out.png"}, "--export needs at least one spectrum file"},
        {{"--zoom", "1:2", "a.fits"}, "--export needs the output PNG file first"},
        {{"out.png", "--zoom"}, "--zoom needs a value"},
        {{"out.png", "--zoom", "6600:6500", "a"}, "--zoom needs LO:HI"},
        {{"out.png", "--zoom", "6500:6500", "a"}, "--zoom needs LO:HI"},
        {{"out.png", "--zoom", "6500", "a"}, "--zoom needs LO:HI"},
        {{"out.png", "--zoom", "nan:6500", "a"}, "--zoom needs LO:HI"},
        {{"out.png", "--zoom", "6500:inf", "a"}, "--zoom needs LO:HI"},
        {{"out.png", "--zoom", "6,5:7", "a"}, "--zoom needs LO:HI"},
        {{"out.png", "--zoom", "1:2", "--zoom", "3:4", "a"}, "--zoom given twice"},
        {{"out.png", "--title", "a", "--title", "b", "a"}, "--title given twice"},
        {{"out.png", "--line", "6562.8", "a"}, "--line needs LABEL:WAVELENGTH"},
        {{"out.png", "--line", " :6562.8", "a"}, "--line needs LABEL:WAVELENGTH"},
        {{"out.png", "--line", "Ha:", "a"}, "--line needs LABEL:WAVELENGTH"},
        {{"out.png", "--line", "Ha:-1", "a"}, "--line needs LABEL:WAVELENGTH"},
        {{"out.png", "--line", "Ha:6562.8,", "a"}, "--line needs LABEL:WAVELENGTH"},
        {{"out.png", "--dark", "a"}, "unknown option --dark"},
    };
    for (const auto& c : cases) {
        const auto parsed = parseExportArguments(words(c.arguments));
        // ASSERT inside the loop stops the whole test at the first input that wrongly parses. The
        // streamed reasonStart tells which case it was.
        ASSERT_FALSE(parsed.hasValue()) << c.reasonStart;
        EXPECT_TRUE(parsed.error().startsWith(QString::fromUtf8(c.reasonStart)))
            << "expected \"" << c.reasonStart << "\", got \"" << parsed.error().toStdString() << '"';
    }
}

} // namespace
