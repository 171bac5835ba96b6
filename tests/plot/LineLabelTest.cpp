/*
 * Checks lineLabelText, which trims the line name, keeps up to 22 characters, and cuts a longer
 * one to 19 plus "...". It then appends a space and the wavelength with three decimals. Length is
 * counted in characters as shown, so a combining accent or a surrogate pair counts once, and the
 * number format does not follow the user's locale.
 */
#include "plot/LineLabel.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace halvane;

namespace {

struct LabelCase {
    const char16_t* label;
    double wavelength;
    const char16_t* expected;
};

} // namespace

TEST(LineLabelText, Cases) {
    // A blank or empty name still leaves the separating space before the number, and -0.0004
    // rounds to -0.000 with its sign kept.
    const LabelCase cases[] = {
        {u"H\u03B1", 6562.801, u"H\u03B1 6562.801"},
        {u"  Na I D2 \n", 5889.95, u"Na I D2 5889.950"},
        {u"1234567890123456789012", 1.0, u"1234567890123456789012 1.000"},  // 22: whole
        {u"12345678901234567890123", 1.0, u"1234567890123456789... 1.000"}, // 23: cut to 19
        {u"   ", 4861.3, u" 4861.300"},                                     // blanks only
        {u"", 10.0, u" 10.000"},
        {u"Fe II", 4923.9276, u"Fe II 4923.928"}, // rounded to 3 digits
        {u"x", -0.0004, u"x -0.000"},
        // 22 letters each carrying a combining accent are 22 characters, not 44.
        {u"e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"
         u"e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301",
         1.0,
         u"e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"
         u"e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301 1.000"},
        // A cut never splits a surrogate pair: 23 symbols become 19 of them plus "...".
        {u"\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400"
         u"\U0001D400"
         u"\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400"
         u"\U0001D400"
         u"\U0001D400\U0001D400\U0001D400",
         2.0,
         u"\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400"
         u"\U0001D400"
         u"\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400\U0001D400... "
         u"2.000"},
    };
    for (const LabelCase& c : cases) {
        const QString label = QString::fromUtf16(c.label);
        EXPECT_EQ(lineLabelText(label, c.wavelength), QString::fromUtf16(c.expected)) << label.toStdString();
    }
}

TEST(LineLabelText, IgnoresTheUserLocale) {
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString text = lineLabelText(QStringLiteral("O III"), 5006.843);
    // The default is restored right after the call, so no later test runs under the German locale,
    // whose decimal separator is a comma.
    QLocale::setDefault(previous);
    EXPECT_EQ(text, QStringLiteral("O III 5006.843"));
}
