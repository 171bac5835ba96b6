/*
 * Checks the free functions behind the chart settings dialog, one rule per test. They cover how a
 * line's value is shown and parsed under German and English locales, the title of the replace
 * prompt, which selected list id survives, the decision taken for a typed list name, the order in
 * which custom line input is checked, and how table rows sort by column. The table-driven tests
 * run each case under SCOPED_TRACE, so a failure names its case. No store or file is involved:
 * every input is built inside the test.
 */
#include "annotations/ChartSettingsRules.h"
#include "annotations/LineTableSort.h"
#include "data/DecimalInput.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace halvane {
namespace {

// Two fixed locales. German reads a comma as the decimal separator and English reads a point, so
// cases can show which separator each one accepts.
const QLocale german(QLocale::German, QLocale::Germany);
const QLocale english(QLocale::English, QLocale::UnitedStates);

// Builds a non-custom entry with a fresh random id, so no two lines share an id; the wavelengths
// keep the order given.
SpectralLineEntry line(const QString& label, std::vector<double> wavelengths, bool isEnabled = false) {
    return SpectralLineEntry{QUuid::createUuid(), label, std::move(wavelengths), isEnabled, false};
}

TEST(ChartSettingsRulesTest, LineValueTextShowsOneWavelengthWithThreeDecimalsOrTheCountOfAMultiplet) {
    // The user's locale must not turn the point into a comma.
    const QLocale previous;
    // The previous default was captured first and is put back at the end. Only EXPECT macros come
    // in between, so no failure returns early and the reset always runs.
    QLocale::setDefault(german);
    EXPECT_EQ(lineValueText(line(QStringLiteral("H-alpha"), {6562.8})), QStringLiteral("6562.800"));
    // 4685.7004 shows as 4685.700, so the text is cut to exactly three decimals rather than
    // printed in its shortest form.
    EXPECT_EQ(lineValueText(line(QStringLiteral("x"), {4685.7004})), QStringLiteral("4685.700"));
    // With two or more wavelengths only their count is shown, never a value.
    EXPECT_EQ(lineValueText(line(QStringLiteral("Na I"), {5889.95, 5895.924})), QStringLiteral("2 lines"));
    EXPECT_EQ(lineValueText(line(QStringLiteral("O I"), {7771.944, 7774.166, 7775.388})),
              QStringLiteral("3 lines"));
    // A line without wavelengths gives an empty string, not "0 lines".
    EXPECT_EQ(lineValueText(line(QStringLiteral("none"), {})), QString());
    QLocale::setDefault(previous);
}

TEST(ChartSettingsRulesTest, ParseLineValueReadsTheLocaleThenAPointAndRefusesWhatNoLineCanHold) {
    struct Case {
        const char* name;
        QLocale locale;
        const char* text;
        std::optional<double> expected;
    };
    // Under German, "4685.7" fails the locale reading and is expected to pass the C reading. Under
    // English, the comma is taken as a point. "1,234.5" is refused, so group separators are never
    // accepted. Infinity, NaN and an overflow to infinity are refused like text.
    const Case cases[] = {
        {"German decimal comma", german, "4685,7", 4685.7},
        {"German, a point falls back to the C reading", german, "4685.7", 4685.7},
        {"English decimal point", english, "4685.700", 4685.7},
        {"English, a comma is read as a point", english, "4685,7", 4685.7},
        {"trimmed", english, " \t4685.7\n", 4685.7},
        {"negative", german, "-12,5", -12.5},
        {"grouped thousands are not a number", english, "1,234.5", std::nullopt},
        {"empty", english, "", std::nullopt},
        {"blank", german, "   ", std::nullopt},
        {"letters", english, "abc", std::nullopt},
        {"number then letters", german, "12abc", std::nullopt},
        {"infinity", english, "inf", std::nullopt},
        {"not a number", english, "nan", std::nullopt},
        {"overflow", english, "1e999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<double> value = parseLineValue(QString::fromUtf8(c.text), c.locale);
        // Presence is compared with ASSERT so that *value below is read only when it exists. The
        // streamed value shows what was parsed when a refusal was expected.
        ASSERT_EQ(value.has_value(), c.expected.has_value()) << (value ? *value : 0.0);
        if (c.expected) {
            EXPECT_DOUBLE_EQ(*value, *c.expected);
        }
    }
}

TEST(ChartSettingsRulesTest, ReplaceConfirmationTitleQuotesThePendingName) {
    EXPECT_EQ(replaceConfirmationTitle(QStringLiteral("balmer")),
              QStringLiteral("Do you wish to replace the custom list \"balmer\"?"));
    // An empty name and no name at all give the same generic title.
    EXPECT_EQ(replaceConfirmationTitle(QString()),
              QStringLiteral("Do you wish to replace this custom list?"));
    EXPECT_EQ(replaceConfirmationTitle(std::nullopt),
              QStringLiteral("Do you wish to replace this custom list?"));
}

TEST(ChartSettingsRulesTest, ValidateSelectedAnnotationListDropsAnIdNoListHas) {
    const AnnotationListEntry balmer{QUuid::createUuid(), QStringLiteral("Balmer"), {}};
    const AnnotationListEntry iron{QUuid::createUuid(), QStringLiteral("Iron"), {}};
    // The selected id survives only while a list with that id exists; no id in gives no id out.
    EXPECT_EQ(validateSelectedAnnotationList(iron.id, {balmer, iron}), std::optional<QUuid>(iron.id));
    EXPECT_EQ(validateSelectedAnnotationList(iron.id, {balmer}), std::nullopt);
    EXPECT_EQ(validateSelectedAnnotationList(std::nullopt, {balmer}), std::nullopt);
}

TEST(ChartSettingsRulesTest, SaveCurrentAsksBeforeReplacingAListWhoseNameMatchesIgnoringCaseAndAccents) {
    // "Émission" is spelled with an accent so that "EMISSION" below shows the match ignores both
    // case and accents.
    const std::vector<AnnotationListEntry> lists{{QUuid::createUuid(), QStringLiteral("Balmer"), {}},
                                                 {QUuid::createUuid(), QStringLiteral("Émission"), {}}};

    const SaveCurrentDecision blank = decideSaveCurrent(QStringLiteral(" \n "), lists);
    ASSERT_TRUE(std::holds_alternative<SaveCurrentRefused>(blank));
    EXPECT_EQ(std::get<SaveCurrentRefused>(blank).message, QStringLiteral("Enter a list name."));

    // " balmer " matches "Balmer" after trimming. The decision carries the trimmed spelling the
    // user typed, not the stored one.
    const SaveCurrentDecision balmer = decideSaveCurrent(QStringLiteral(" balmer "), lists);
    ASSERT_TRUE(std::holds_alternative<SaveCurrentNeedsReplaceConfirmation>(balmer));
    EXPECT_EQ(std::get<SaveCurrentNeedsReplaceConfirmation>(balmer).trimmedName, QStringLiteral("balmer"));

    EXPECT_TRUE(std::holds_alternative<SaveCurrentNeedsReplaceConfirmation>(
        decideSaveCurrent(QStringLiteral("EMISSION"), lists)));

    // A name that matches no list becomes a new list, trimmed.
    const SaveCurrentDecision fresh = decideSaveCurrent(QStringLiteral("  Iron "), lists);
    ASSERT_TRUE(std::holds_alternative<SaveCurrentAsNewList>(fresh));
    EXPECT_EQ(std::get<SaveCurrentAsNewList>(fresh).trimmedName, QStringLiteral("Iron"));
}

TEST(ChartSettingsRulesTest, CustomLineInputChecksTheLabelBeforeTheValue) {
    struct Case {
        const char* name;
        const char* label;
        const char* value;
        const char* expectedMessage; // null when the input is accepted
    };
    // With a blank label, a bad value goes unreported: the label is checked before the value.
    const Case cases[] = {
        {"both blank", " ", "", "Enter a line label."},
        {"blank label, bad value", "", "abc", "Enter a line label."},
        {"bad value", "He II", "abc", "Enter a valid numeric value."},
        {"blank value", "He II", "  ", "Enter a valid numeric value."},
        {"accepted", "  He II ", "4685.700", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto checked =
            checkCustomLineInput(QString::fromUtf8(c.label), QString::fromUtf8(c.value), english);
        if (c.expectedMessage) {
            ASSERT_TRUE(std::holds_alternative<QString>(checked));
            EXPECT_EQ(std::get<QString>(checked), QString::fromUtf8(c.expectedMessage));
        } else {
            ASSERT_TRUE(std::holds_alternative<CustomLineInput>(checked));
            // An accepted input carries the trimmed label and the parsed wavelength.
            EXPECT_EQ(std::get<CustomLineInput>(checked).label, QStringLiteral("He II"));
            EXPECT_DOUBLE_EQ(std::get<CustomLineInput>(checked).wavelength, 4685.7);
        }
    }
}

TEST(ChartSettingsRulesTest, LineRowsSortByColumnKeepingTiesInStoreOrder) {
    // The vector index is the store order that the expected index lists below refer to.
    const std::vector<SpectralLineEntry> lines{
        line(QStringLiteral("H-alpha"), {6562.801}, true),      // 0
        line(QStringLiteral("O I"), {7771.944, 7775.388}),      // 1
        line(QStringLiteral("he I"), {4471.479}, true),         // 2
        line(QStringLiteral("Fe II"), {4923.927}),              // 3
        line(QStringLiteral("empty"), {}),                      // 4: sorts as the largest wavelength
        line(QStringLiteral("H-beta"), {4861.363}),             // 5
        line(QStringLiteral("O I triplet"), {7771.9, 7774.166}) // 6: its smallest wavelength counts
    };
    QCollator collator;
    // Case-insensitive, so "he I" is compared with the H labels regardless of case and lands after
    // "H-beta".
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    struct Case {
        const char* name;
        LineTableColumn column;
        bool ascending;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"value ascending", LineTableColumn::value, true, {2, 5, 3, 0, 6, 1, 4}},
        {"value descending", LineTableColumn::value, false, {4, 1, 6, 0, 3, 5, 2}},
        {"on ascending: off first, ties in store order", LineTableColumn::on, true, {1, 3, 4, 5, 6, 0, 2}},
        {"on descending: on first, ties in store order", LineTableColumn::on, false, {0, 2, 1, 3, 4, 5, 6}},
        {"label ascending, case-insensitive", LineTableColumn::line, true, {4, 3, 0, 5, 2, 1, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sortedLineRows(lines, c.column, c.ascending, collator), c.expected);
    }
}

} // namespace
} // namespace halvane
