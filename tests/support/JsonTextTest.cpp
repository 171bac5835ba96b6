/*
 * Checks jsonStringLiteral and jsonNumber by comparing their text with expected literals and
 * parsing it back with QJsonDocument, which must return the original string or double. Strings
 * cover escapes, non-ASCII text, surrogate pairs and lone surrogates under both escaping modes.
 * Numbers cover shortest round-trip forms, negative zero, extremes and non-finite values.
 */
#include "support/JsonText.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

using namespace halvane;

namespace {

QJsonValue parsedJsonValue(const QString& jsonText) {
    QJsonParseError error;
    // Wraps the text in brackets so that a bare string, number or null parses as the single
    // element of an array.
    const QJsonDocument document = QJsonDocument::fromJson((u'[' + jsonText + u']').toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << jsonText.toStdString();
    return document.array().at(0);
}

} // namespace

TEST(JsonText, StringsAreEscapedAndReadBackUnchanged) {
    struct Case {
        const char* label;
        QString text;
        QString expected;
    };
    const Case cases[] = {
        {"plain", QStringLiteral("star.fits"), QStringLiteral("\"star.fits\"")},
        {"quote and backslash", QStringLiteral("a\"b\\c"), QStringLiteral("\"a\\\"b\\\\c\"")},
        {"short escapes", QStringLiteral("\b\f\n\r\t"), QStringLiteral("\"\\b\\f\\n\\r\\t\"")},
        {"other control characters", QString(QChar(0x01)) + QChar(0x1F) + QChar(0x7F) + QChar(0x00),
         QStringLiteral("\"\\u0001\\u001f\\u007f\\u0000\"")},
        {"non-ASCII kept as is", QStringLiteral("\u00C5ngstr\u00F6m \u661F"),
         QStringLiteral("\"\u00C5ngstr\u00F6m \u661F\"")},
        {"a pair of surrogates kept", QString::fromUtf8("\xF0\x9F\x94\xAD"),
         QString::fromUtf8("\"\xF0\x9F\x94\xAD\"")},
        {"line separators escaped", QString(QChar(0x2028)) + QChar(0x2029),
         QStringLiteral("\"\\u2028\\u2029\"")},
        {"a slash is left alone", QStringLiteral("/data/a.fits"), QStringLiteral("\"/data/a.fits\"")},
    };
    for (const Case& c : cases) {
        const QString literal = jsonStringLiteral(c.text, JsonEscaping::lineSafe);
        EXPECT_EQ(literal, c.expected) << c.label;
        EXPECT_EQ(parsedJsonValue(literal).toString(), c.text) << c.label;
    }
}

TEST(JsonText, ALoneSurrogateBecomesAnEscapeSoTheLineStaysValidUtf8) {
    const QString text = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00);
    // Each unpaired surrogate is escaped on its own in lowercase hex, while a and b stay raw.
    EXPECT_EQ(jsonStringLiteral(text, JsonEscaping::lineSafe), QStringLiteral("\"a\\ud800b\\udc00\""));
}

TEST(JsonText, ALoneSurrogateReadsBackUnchangedInEitherEscaping) {
    // Written raw, a lone surrogate would turn into U+FFFD in UTF-8 and the saved text would change.
    const QString text = QChar(0xDC00) + QStringLiteral("a") + QChar(0xD800) + QChar(0xD800) +
                         QString::fromUtf8("\xF0\x9F\x94\xAD") + QChar(0xDFFF);
    // Both modes must give the same literal here, because the text has no control characters or
    // line separators. The second 0xD800 is followed by another high surrogate, so it is lone too,
    // and only the well-formed pair stays raw.
    for (const JsonEscaping escaping : {JsonEscaping::controlsOnly, JsonEscaping::lineSafe}) {
        SCOPED_TRACE(escaping == JsonEscaping::lineSafe ? "lineSafe" : "controlsOnly");
        const QString literal = jsonStringLiteral(text, escaping);
        EXPECT_EQ(literal, QStringLiteral("\"\\udc00a\\ud800") +
                               QString::fromUtf8("\\ud800\xF0\x9F\x94\xAD") + QStringLiteral("\\udfff\""));
        const QByteArray utf8 = literal.toUtf8();
        // Converting to UTF-8 and back leaves the literal unchanged only if no unpaired surrogate
        // is left raw in it.
        EXPECT_EQ(QString::fromUtf8(utf8), literal) << "the literal is valid UTF-8";
        EXPECT_EQ(parsedJsonValue(QString::fromUtf8(utf8)).toString(), text);
    }
}

TEST(JsonText, NumbersUseTheShortestTextThatReadsBackExactly) {
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {6563.0, "6563"},
        {6562.8, "6562.8"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3.0, "0.3333333333333333"},
        {-1234.5678, "-1234.5678"},
        {1e-7, "1e-07"},
        {1e21, "1e+21"},
        {123456789012345680.0, "123456789012345680"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
    };
    for (const Case& c : cases) {
        const QString text = jsonNumber(c.value);
        EXPECT_EQ(text, QString::fromLatin1(c.expected)) << c.expected;
        const QJsonValue read = parsedJsonValue(text);
        if (std::isfinite(c.value)) {
            // Comparing the bits of the strtod result, not the doubles, tells -0 from 0, which ==
            // treats as equal, so this proves that -0.0 keeps its sign.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(std::strtod(text.toLatin1().constData(), nullptr)),
                      std::bit_cast<std::uint64_t>(c.value))
                << c.expected;
            EXPECT_EQ(read.toDouble(), c.value) << c.expected;
        } else {
            // JSON has no NaN or infinity, so jsonNumber writes null and the parser reads back a
            // null value.
            EXPECT_TRUE(read.isNull()) << c.expected;
        }
    }
}
