/*
 * Tests the text parsing that turns CSV text into spectral line entries, one stage at a time.
 * splitTextLines breaks the text into lines, splitCSVFields splits a line into fields, and
 * parseWavelengths pulls numbers out of a field. parseSpectralLineCSV then combines these into
 * entries with a label, sorted wavelengths, flags and a fresh id. The last test covers the fixed
 * set of y-axis label options and their raw texts.
 */
#include "annotations/SpectralLineParsing.h"

#include "AnnotationTestSupport.h"

#include <gtest/gtest.h>

#include <QSet>

#include <cmath>
#include <vector>

using namespace halvane;

namespace {

using annotationtest::describeLines;

// Each listed separator ends a line, and CR LF counts as one break. Empty pieces are dropped but
// whitespace-only pieces are kept, so "\n\n  \n x\n" yields "  " and " x".
TEST(SplitTextLines, BreaksAtEveryLineBreakCharacterAndDropsEmptyPieces) {
    const struct {
        const char* name;
        QString text;
        QStringList expected;
    } cases[] = {
        {"line feeds", QStringLiteral("a\nb\n"), {QStringLiteral("a"), QStringLiteral("b")}},
        {"CR LF is one break", QStringLiteral("a\r\nb"), {QStringLiteral("a"), QStringLiteral("b")}},
        {"LF CR is two breaks, empty piece dropped",
         QStringLiteral("a\n\rb"),
         {QStringLiteral("a"), QStringLiteral("b")}},
        {"lone CR, VT, FF",
         QStringLiteral("a\rb\vc\fd"),
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}},
        {"NEL, LS, PS",
         QStringLiteral("a\u0085b\u2028c\u2029d"),
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}},
        {"blank lines dropped, spaces kept",
         QStringLiteral("\n\n  \n x\n"),
         {QStringLiteral("  "), QStringLiteral(" x")}},
        {"no break", QStringLiteral("only"), {QStringLiteral("only")}},
        {"empty text", QString(), {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitTextLines(c.text), c.expected) << c.name;
    }
}

// The cases treat quotes as a toggle: each quote flips an in-quotes state and is removed, and a
// doubled quote inside quotes leaves one literal quote. So in ab"c,d"e,f the first comma lies
// inside quotes, giving "abc,de" and "f".
TEST(SplitCSVFields, SplitsAtUnquotedCommasAndUnquotesFields) {
    const struct {
        const char* name;
        QString line;
        QStringList expected;
    } cases[] = {
        {"trailing comma gives an empty last field",
         QStringLiteral("a,b,"),
         {QStringLiteral("a"), QStringLiteral("b"), QString()}},
        {"quoted comma", QStringLiteral("\"x, y\",1"), {QStringLiteral("x, y"), QStringLiteral("1")}},
        {"doubled quote inside quotes",
         QStringLiteral("\"say \"\"hi\"\"\",2"),
         {QStringLiteral("say \"hi\""), QStringLiteral("2")}},
        {"unclosed quote runs to the end", QStringLiteral("\"a,b,c"), {QStringLiteral("a,b,c")}},
        {"quotes in the middle of a field",
         QStringLiteral("ab\"c,d\"e,f"),
         {QStringLiteral("abc,de"), QStringLiteral("f")}},
        {"doubled quote outside quotes toggles twice",
         QStringLiteral("a\"\"b,c"),
         {QStringLiteral("ab"), QStringLiteral("c")}},
        {"no comma is one field", QStringLiteral("H-alpha"), {QStringLiteral("H-alpha")}},
        {"fields are not trimmed", QStringLiteral(" a , b "), {QStringLiteral(" a "), QStringLiteral(" b ")}},
        {"empty line is one empty field", QString(), {QString()}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitCSVFields(c.line), c.expected) << c.name;
    }
}

// The table implies a token is a run of digits, signs, points and e or E, cut out of the
// surrounding text. A whole run must convert to a finite number that does not underflow, or it is
// dropped. So "6560-6565" is one bad token, and "0x1p3" splits at x and p into 0, 1 and 3.
TEST(ParseWavelengths, ConvertsWholeTokensAndDropsTheRest) {
    const struct {
        const char* name;
        QString text;
        std::vector<double> expected;
    } cases[] = {
        {"plain number", QStringLiteral("6562.8"), {6562.8}},
        {"unit and semicolon separate tokens", QStringLiteral("4861.363 Å; 4363.209"), {4861.363, 4363.209}},
        {"letter before the number", QStringLiteral("λ5007"), {5007}},
        {"exponent", QStringLiteral("1.5e3"), {1500}},
        {"capital exponent with sign", QStringLiteral("15E-1"), {1.5}},
        {"word", QStringLiteral("Wavelength"), {}},
        {"explicit plus", QStringLiteral("+3"), {3}},
        {"leading point and negative", QStringLiteral(".5,-.25"), {0.5, -0.25}},
        {"trailing point", QStringLiteral("5."), {5}},
        {"dangling exponent dropped", QStringLiteral("1e"), {}},
        {"two signs dropped", QStringLiteral("+-3 ++3 --3"), {}},
        {"two points dropped", QStringLiteral("1.2.3"), {}},
        {"range written with a hyphen dropped", QStringLiteral("6560-6565"), {}},
        {"lone e, point, sign dropped", QStringLiteral("e . + -"), {}},
        {"duplicates kept in order", QStringLiteral("5,3,5"), {5, 3, 5}},
        {"hex is not a number", QStringLiteral("0x1p3"), {0, 1, 3}},
        {"inf and nan are words", QStringLiteral("inf nan infinity"), {}},
        {"overflowing number dropped", QStringLiteral("1e999 7"), {7}},
        {"underflowing number dropped", QStringLiteral("1e-999 8"), {8}},
        {"fullwidth digits are not token characters", QStringLiteral("１２ 3"), {3}},
        {"comma decimal is two numbers", QStringLiteral("6562,8"), {6562, 8}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseWavelengths(c.text), c.expected) << c.name;
    }
}

TEST(ParseWavelengths, ConvertsCorrectlyRoundedAndKeepsAHugeDigitRun) {
    // A correctly rounded conversion: the nearest double to each decimal text.
    EXPECT_EQ(parseWavelengths(QStringLiteral("0.30000000000000004"))[0], 0.1 + 0.2);
    EXPECT_EQ(parseWavelengths(QStringLiteral("6562.801"))[0], 6562.801);
    // A 1 followed by 200,000 zeros is 1e200000, which overflows, so the token is dropped instead
    // of becoming infinity.
    const QString longDigits = QStringLiteral("1") + QString(200000, u'0');
    EXPECT_EQ(parseWavelengths(longDigits), std::vector<double>{}) << "1e200000 overflows";
    // The 200,000-zero fraction underflows and is dropped, yet parsing still goes on to the next
    // token, 42.
    const QString longFraction = QStringLiteral("0.") + QString(200000, u'0') + QStringLiteral("1 42");
    EXPECT_EQ(parseWavelengths(longFraction), std::vector<double>{42});
}

TEST(ParseSpectralLineCSV, SkipsRowsThatDoNotDescribeALine) {
    // Each row is rejected for a different reason: a comment (also indented), no wavelength field,
    // a non-numeric wavelength, a blank row, a header whose second field has no number, a blank
    // label and an empty quoted label.
    const QString text = QStringLiteral("# H-alpha,6562.8\n"
                                        "H-alpha\n"
                                        "H-alpha,abc\n"
                                        "      \n"
                                        "Line,Wavelength\n"
                                        " ,6562.8\n"
                                        "\"\",5000\n"
                                        "  # indented comment,1\n");
    // If a row gets through, describing the parsed lines shows which one it was.
    EXPECT_TRUE(parseSpectralLineCSV(text).empty())
        << describeLines(parseSpectralLineCSV(text)).join(u';').toStdString();
}

TEST(ParseSpectralLineCSV, ReadsLabelsAndSortedWavelengthsInRowOrder) {
    // The rows cover trimming of the label and field around "Hβ", two numbers in one quoted field,
    // the U+2028 after "1 2" ending a row like a newline, and identical rows, which are kept
    // rather than merged.
    const QString text = QStringLiteral("Hβ , 4861.363 \r\n"
                                        "N III,4641.850,4634.140,4640.640\n"
                                        "Na I D,\"5895.924 5889.950\"\n"
                                        "Na I D,5889.950,5895.924\n"
                                        "\"Quoted, label\",1 2\u2028"
                                        "Hβ,4861.363\n");
    const std::vector<SpectralLineEntry> lines = parseSpectralLineCSV(text);
    const QStringList expected = {
        QStringLiteral("Hβ@4861.363"),
        QStringLiteral("N III@4634.14/4640.64/4641.85"),
        QStringLiteral("Na I D@5889.95/5895.924"),
        QStringLiteral("Na I D@5889.95/5895.924"),
        QStringLiteral("Quoted, label@1/2"),
        QStringLiteral("Hβ@4861.363"),
    };
    EXPECT_EQ(describeLines(lines), expected);
    // The set has as many ids as there are lines only if no two entries share an id.
    QSet<QUuid> ids;
    for (const SpectralLineEntry& line : lines) {
        // Parsed entries start out disabled and not custom.
        EXPECT_FALSE(line.isEnabled);
        EXPECT_FALSE(line.isCustom);
        EXPECT_FALSE(line.id.isNull());
        ids.insert(line.id);
    }
    EXPECT_EQ(ids.size(), static_cast<qsizetype>(lines.size())) << "every entry has its own id";
}

TEST(ParseSpectralLineCSV, SurvivesBinaryAndHugeInput) {
    QByteArray binary;
    for (int i = 0; i < 1 << 16; ++i) {
        // An odd multiplier masked to 8 bits visits every byte value once in each run of 256, so
        // all byte values appear.
        binary.append(static_cast<char>((i * 7919) & 0xFF));
    }
    const std::vector<SpectralLineEntry> fromBinary = parseSpectralLineCSV(QString::fromUtf8(binary));
    // No entry count is expected; any entry that does come out must have a label and finite
    // wavelengths.
    for (const SpectralLineEntry& line : fromBinary) {
        EXPECT_FALSE(line.label.isEmpty());
        EXPECT_FALSE(line.wavelengths.empty());
        for (const double wavelength : line.wavelengths) {
            EXPECT_TRUE(std::isfinite(wavelength));
        }
    }
    const QString hugeLabel(4'000'000, u'x');
    const std::vector<SpectralLineEntry> huge =
        parseSpectralLineCSV(hugeLabel + QStringLiteral(",5000\n") + QString(2'000'000, u','));
    ASSERT_EQ(huge.size(), 1U);
    EXPECT_EQ(huge[0].label.size(), hugeLabel.size());
    EXPECT_EQ(huge[0].wavelengths, std::vector<double>{5000});
}

TEST(YAxisLabelOption, HasBothCasesInOrderWithTheirExactRawTexts) {
    // Both the order and the exact raw texts are part of what is checked.
    const std::vector<YAxisLabelOption> expected = {YAxisLabelOption::relativeIntensity,
                                                    YAxisLabelOption::flux};
    EXPECT_EQ(allYAxisLabelOptions(), expected);
    EXPECT_EQ(yAxisLabelRawText(YAxisLabelOption::relativeIntensity), QStringLiteral("Relative Intensity"));
    EXPECT_EQ(yAxisLabelRawText(YAxisLabelOption::flux),
              QString::fromUtf8("Flux (erg/cm\xC2\xB2/sec/\xC3\x85)"));
    // Every option must round-trip through its raw text.
    for (const YAxisLabelOption option : allYAxisLabelOptions()) {
        EXPECT_EQ(yAxisLabelOptionFromRawText(yAxisLabelRawText(option)), option);
    }
    // Lookup by raw text is case-sensitive, so a lower-cased text finds no option.
    EXPECT_EQ(yAxisLabelOptionFromRawText(QStringLiteral("relative intensity")), std::nullopt);
}

} // namespace
