/*
 * Tests reading and writing two typed measurement fields: a sideband window given as two
 * wavelengths, and a rest wavelength. Each parser returns a Result holding either the value or the
 * message shown to the user. The writers' text must parse back to the same value.
 */
#include "windows/MeasurementFieldParsing.h"

#include <gtest/gtest.h>

#include <string>

using namespace halvane;

namespace {

// This is the message for every malformed window; equal ends get a different one.
const QString windowMessage = QStringLiteral("Type a window as two wavelengths in Å, e.g. 6540–6550.");

} // namespace

TEST(SidebandWindowText, ReadsTwoWavelengthsOrSaysHowToTypeThem) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    // Accepted separators are the en dash, em dash, hyphen and colon, with surrounding spaces
    // trimmed. Reversed ends are swapped, and a comma decimal mark is read even in English. A
    // hyphen after an exponent's "e" is part of the number, so "1e-3-2e-3" splits at the second
    // hyphen. Empty or blank text means no window and succeeds. Grouped thousands, a single
    // number, non-numbers and inf are rejected.
    const struct {
        const char* text;
        QLocale locale;
        std::optional<OptionalInterval> expected; ///< absent: the error below
        QString error;
    } cases[] = {
        {"6540–6550", english, OptionalInterval{Interval{6540, 6550}}, {}},
        {" 6540 - 6550 ", english, OptionalInterval{Interval{6540, 6550}}, {}},
        {"6540—6550", english, OptionalInterval{Interval{6540, 6550}}, {}},
        {"6540.5:6550.25", english, OptionalInterval{Interval{6540.5, 6550.25}}, {}},
        {"6550–6540", english, OptionalInterval{Interval{6540, 6550}}, {}},
        {"6540,5–6550,75", german, OptionalInterval{Interval{6540.5, 6550.75}}, {}},
        {"6540,5–6550,75", english, OptionalInterval{Interval{6540.5, 6550.75}}, {}},
        {"1e-3-2e-3", english, OptionalInterval{Interval{0.001, 0.002}}, {}},
        {"", english, OptionalInterval{}, {}},
        {"   ", english, OptionalInterval{}, {}},
        {"6540", english, std::nullopt, windowMessage},
        {"6540–", english, std::nullopt, windowMessage},
        {"abc–6550", english, std::nullopt, windowMessage},
        {"6,540–6,550.5", english, std::nullopt, windowMessage},
        {"inf–6550", english, std::nullopt, windowMessage},
        {"6540–6540", english, std::nullopt, QStringLiteral("A window needs two different wavelengths.")},
    };
    for (const auto& testCase : cases) {
        // The trace names the locale as well, since the same text is tried in several.
        SCOPED_TRACE(std::string(testCase.text) + " in " + testCase.locale.name().toStdString());
        const Result<OptionalInterval, QString> parsed =
            parseSidebandWindowText(QString::fromUtf8(testCase.text), testCase.locale);
        // Presence is compared first, printing the parser's message when a value was expected.
        ASSERT_EQ(parsed.hasValue(), testCase.expected.has_value())
            << (parsed ? std::string("a value") : parsed.error().toStdString());
        if (parsed) {
            EXPECT_EQ(*parsed, *testCase.expected);
        } else {
            EXPECT_EQ(parsed.error(), testCase.error);
        }
    }
}

TEST(SidebandWindowText, ReadsBackWhatItWrites) {
    // The written text must read back in a German locale, so the writer's format does not depend
    // on the reader's locale. No window writes text that reads back as none.
    const OptionalInterval windows[] = {Interval{6540, 6550}, Interval{6540.125, 6550.5},
                                        Interval{0.5, 12.75}, std::nullopt};
    for (const OptionalInterval& window : windows) {
        const QString text = sidebandWindowText(window);
        SCOPED_TRACE(text.toStdString());
        const Result<OptionalInterval, QString> parsed =
            parseSidebandWindowText(text, QLocale(QLocale::German));
        ASSERT_TRUE(parsed);
        EXPECT_EQ(*parsed, window);
    }
    // Only the needed decimals are written, so 6550.5 is not padded.
    EXPECT_EQ(sidebandWindowText(Interval{6540, 6550.5}), QStringLiteral("6540–6550.5"));
}

TEST(RestWavelengthText, IsEmptyOrAPositiveNumber) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QString message = QStringLiteral("Type the rest wavelength as a positive number in Å.");
    const struct {
        const char* text;
        // An absent outer optional means an error is expected. An absent inner optional means an
        // empty field was accepted as no rest wavelength.
        std::optional<std::optional<double>> expected;
    } cases[] = {
        {"6562.801", std::optional<double>(6562.801)},
        {" 6562,801 ", std::optional<double>(6562.801)},
        {"", std::optional<double>()},
        {"0", std::nullopt},
        {"-5", std::nullopt},
        {"nan", std::nullopt},
        {"H-alpha", std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        const Result<std::optional<double>, QString> parsed =
            parseRestWavelengthText(QString::fromUtf8(testCase.text), english);
        ASSERT_EQ(parsed.hasValue(), testCase.expected.has_value());
        if (parsed) {
            EXPECT_EQ(*parsed, *testCase.expected);
        } else {
            EXPECT_EQ(parsed.error(), message);
        }
    }
    EXPECT_EQ(restWavelengthText(6562.801), QStringLiteral("6562.801"));
    // No rest wavelength writes an empty field.
    EXPECT_EQ(restWavelengthText(std::nullopt), QString());
}
