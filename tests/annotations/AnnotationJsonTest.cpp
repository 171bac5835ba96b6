/*
 * Tests the JSON encoding and decoding of custom spectral lines and annotation lists. It checks
 * the exact compact bytes the encoders write and bit-exact round trips of doubles. It checks texts
 * with escapes, non-ASCII characters and lone surrogates, and reading that tolerates any key order
 * and unknown keys. It checks that any bad element or malformed input fails the whole file with a
 * description. Last, it checks codePointLess and sortedByCodePoint, which compare whole code
 * points rather than UTF-16 units.
 */
#include "annotations/AnnotationJson.h"

#include "AnnotationTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

using namespace halvane;

namespace {

// QUuid::fromString returns a null QUuid for text it cannot parse, so a typo in an id here would
// silently compare against the null id.
QUuid uuid(const char* text) {
    return QUuid::fromString(QLatin1StringView(text));
}

TEST(AnnotationJson, WritesCustomLinesCompactlyWithLabelBeforeWavelengths) {
    const std::vector<CustomSpectralLineRecord> records = {
        {QStringLiteral("H-alpha"), {6562.801}},
        {QStringLiteral("Na I D"), {5889.95, 5895.924}},
        {QStringLiteral("Round"), {5000.0, 1e21}},
    };
    // Records keep their input order, and label comes before wavelengths. Whole doubles print
    // without a fraction, so 5000.0 becomes 5000, and 1e21 prints as 1e+21. An empty input gives
    // just "[]".
    EXPECT_EQ(encodeCustomLineRecords(records),
              QByteArray(R"([{"label":"H-alpha","wavelengths":[6562.801]},)"
                         R"({"label":"Na I D","wavelengths":[5889.95,5895.924]},)"
                         R"({"label":"Round","wavelengths":[5000,1e+21]}])"));
    EXPECT_EQ(encodeCustomLineRecords({}), QByteArray("[]"));
}

TEST(AnnotationJson, WritesListsCompactlyWithIdNameKeysInOrderUpperCaseIdsAndCodePointSortedKeys) {
    const std::vector<AnnotationListRecord> records = {
        {uuid("0f8fad5b-d9cb-469f-a165-70867728950e"),
         QStringLiteral("Balmer"),
         {QStringLiteral("h-beta|4861.363000000"), QStringLiteral("h-alpha|6562.801000000")}},
        {uuid("7c9e6679-7425-40de-944b-e07fc1f90ae7"), QStringLiteral("Empty"), {}},
    };
    // The ids come out upper case although they were parsed from lower case. The enabled keys are
    // sorted, "h-alpha|…" before "h-beta|…", though they were given the other way round. The
    // records themselves stay in input order.
    EXPECT_EQ(
        encodeAnnotationListRecords(records),
        QByteArray(R"([{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","name":"Balmer",)"
                   R"("enabledLineKeys":["h-alpha|6562.801000000","h-beta|4861.363000000"]},)"
                   R"({"id":"7C9E6679-7425-40DE-944B-E07FC1F90AE7","name":"Empty","enabledLineKeys":[]}])"));
}

TEST(AnnotationJson, NumbersReadBackAsTheSameDoubles) {
    // The list covers values whose shortest exact form needs many digits (0.1 + 0.2, 1/3), large
    // integers beyond 2^53, both ends of the range (max, 1e300), the smallest normal and subnormal
    // numbers, a negative value and zero.
    const std::vector<double> values = {0.1 + 0.2,
                                        6562.801,
                                        5889.95,
                                        1e21,
                                        9007199254740993.0, // rounds to 2^53 on the way in
                                        123456789012345678.0,
                                        1e300,
                                        std::numeric_limits<double>::max(),
                                        std::numeric_limits<double>::denorm_min(),
                                        std::numeric_limits<double>::min(),
                                        -4861.363,
                                        0.0,
                                        1.0 / 3.0};
    const std::vector<CustomSpectralLineRecord> records = {{QStringLiteral("x"), values}};
    const QByteArray json = encodeCustomLineRecords(records);
    const auto decoded = decodeCustomLineRecords(json);
    ASSERT_TRUE(decoded) << decoded.error().toStdString();
    ASSERT_EQ(decoded->size(), 1U);
    ASSERT_EQ((*decoded)[0].wavelengths.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // bit_cast compares exact bit patterns. This is stricter than ==, which would let a
        // different NaN or zero sign slip through.
        EXPECT_EQ(std::bit_cast<std::uint64_t>((*decoded)[0].wavelengths[i]),
                  std::bit_cast<std::uint64_t>(values[i]))
            << "value " << i << " written as " << json.toStdString();
    }
}

TEST(AnnotationJson, TextsSurviveEscapingAndNonAsciiCharacters) {
    // The label mixes JSON's two mandatory escapes, a slash, several control characters including
    // NUL, non-ASCII letters, a character outside the basic plane and U+2028.
    const QString tricky = QStringLiteral("quote \" backslash \\ slash / tab \t newline \n nul ") + QChar(0) +
                           QStringLiteral(" bell \x07 unit sep \x1f Å λ 😀 \u2028 end");
    const std::vector<CustomSpectralLineRecord> lines = {{tricky, {1.0}}};
    const auto decodedLines = decodeCustomLineRecords(encodeCustomLineRecords(lines));
    ASSERT_TRUE(decodedLines) << decodedLines.error().toStdString();
    EXPECT_EQ((*decodedLines)[0].label, tricky);

    const std::vector<AnnotationListRecord> lists = {
        {uuid("0f8fad5b-d9cb-469f-a165-70867728950e"), tricky, {tricky, QStringLiteral("a")}}};
    const QByteArray json = encodeAnnotationListRecords(lists);
    EXPECT_FALSE(json.contains('\n')) << "control characters are escaped, so the file stays on one line";
    const auto decodedLists = decodeAnnotationListRecords(json);
    ASSERT_TRUE(decodedLists) << decodedLists.error().toStdString();
    EXPECT_EQ((*decodedLists)[0].name, tricky);
    // The decoded keys come back as a list, so contains checks that the tricky key is present
    // without depending on its position.
    EXPECT_TRUE((*decodedLists)[0].enabledLineKeys.contains(tricky));
}

TEST(AnnotationJson, LoneSurrogatesInAFileSurviveSavingAndReading) {
    // A hand-edited file may hold escaped lone surrogates; saving what was read must not change them.
    const QString label = QStringLiteral("H") + QChar(0xD800) + QStringLiteral("\u03b1");
    const auto lines =
        decodeCustomLineRecords(QByteArray(R"([{"label":"H\ud800\u03b1","wavelengths":[6562.8]}])"));
    ASSERT_TRUE(lines) << lines.error().toStdString();
    ASSERT_EQ((*lines)[0].label, label);
    const auto savedLines = decodeCustomLineRecords(encodeCustomLineRecords(*lines));
    ASSERT_TRUE(savedLines) << savedLines.error().toStdString();
    // Saving the decoded records and reading them again gives equal records, lone surrogate
    // included.
    EXPECT_EQ(*savedLines, *lines);

    const auto lists = decodeAnnotationListRecords(QByteArray(
        R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"\udc00r","enabledLineKeys":["H\ud800\u03b1|6562.8"]}])"));
    ASSERT_TRUE(lists) << lists.error().toStdString();
    const auto savedLists = decodeAnnotationListRecords(encodeAnnotationListRecords(*lists));
    ASSERT_TRUE(savedLists) << savedLists.error().toStdString();
    // Both survive: a lone low surrogate at the start of a name, and a lone high surrogate inside
    // a key.
    EXPECT_EQ((*savedLists)[0].name, QChar(0xDC00) + QStringLiteral("r"));
    EXPECT_EQ((*savedLists)[0].enabledLineKeys, QStringList{label + QStringLiteral("|6562.8")});
}

TEST(AnnotationJson, ReadsAnyKeyOrderWhiteSpaceUnknownKeysAndLowerCaseIds) {
    const auto lines = decodeCustomLineRecords(QByteArray(
        " [ {\"wavelengths\" : [ 3, 1 ], \"extra\": {\"deep\": [true, null]}, \"label\": \" x \"} ]\n"));
    ASSERT_TRUE(lines) << lines.error().toStdString();
    ASSERT_EQ(lines->size(), 1U);
    EXPECT_EQ((*lines)[0].label, QStringLiteral(" x ")) << "records come back as written";
    // Wavelengths keep their file order (3 then 1) and are not sorted on reading.
    EXPECT_EQ((*lines)[0].wavelengths, (std::vector<double>{3, 1}));

    const auto lists = decodeAnnotationListRecords(QByteArray(
        R"([{"enabledLineKeys":["b","a"],"name":"N","id":"0f8fad5b-d9cb-469f-a165-70867728950e","x":1}])"));
    ASSERT_TRUE(lists) << lists.error().toStdString();
    EXPECT_EQ((*lists)[0].id, uuid("0F8FAD5B-D9CB-469F-A165-70867728950E"));
    // Unlike the encoder, which sorts keys, decoding keeps them in file order, so "b" comes before
    // "a".
    EXPECT_EQ((*lists)[0].enabledLineKeys, (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
}

TEST(AnnotationJson, OneBadElementFailsTheWholeFile) {
    const QByteArray good = R"({"label":"ok","wavelengths":[1]})";
    const struct {
        const char* name;
        QByteArray element;
    } customCases[] = {
        {"not an object", "[1]"},
        {"label missing", R"({"wavelengths":[1]})"},
        {"label a number", R"({"label":5,"wavelengths":[1]})"},
        {"wavelengths missing", R"({"label":"x"})"},
        {"wavelengths a number", R"({"label":"x","wavelengths":1})"},
        {"wavelength a string", R"({"label":"x","wavelengths":["1"]})"},
        {"wavelength null", R"({"label":"x","wavelengths":[null]})"},
        {"wavelength nested array", R"({"label":"x","wavelengths":[[1]]})"},
    };
    for (const auto& c : customCases) {
        // The bad element sits between two good ones. The error must name it as element 2,
        // counting from 1, and the decode must fail as a whole.
        const auto result = decodeCustomLineRecords("[" + good + "," + c.element + "," + good + "]");
        ASSERT_FALSE(result) << c.name;
        EXPECT_TRUE(result.error().startsWith(QStringLiteral("Element 2 of the file")))
            << c.name << ": " << result.error().toStdString();
    }
    const QByteArray goodList =
        R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","name":"n","enabledLineKeys":[]})";
    // An id must be the plain hyphenated hexadecimal form: braces or missing hyphens fail just
    // like non-hex text.
    const struct {
        const char* name;
        QByteArray element;
    } listCases[] = {
        {"not an object", "\"x\""},
        {"id missing", R"({"name":"n","enabledLineKeys":[]})"},
        {"id not a UUID", R"({"id":"hello","name":"n","enabledLineKeys":[]})"},
        {"id in braces",
         R"({"id":"{0F8FAD5B-D9CB-469F-A165-70867728950E}","name":"n","enabledLineKeys":[]})"},
        {"id without hyphens",
         R"({"id":"0F8FAD5BD9CB469FA16570867728950E","name":"n","enabledLineKeys":[]})"},
        {"id with a non-hex digit",
         R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950G","name":"n","enabledLineKeys":[]})"},
        {"name missing", R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","enabledLineKeys":[]})"},
        {"keys not an array",
         R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","name":"n","enabledLineKeys":"a"})"},
        {"key a number", R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","name":"n","enabledLineKeys":[1]})"},
    };
    for (const auto& c : listCases) {
        // Here the bad element comes second and last, after one good list.
        const auto result = decodeAnnotationListRecords("[" + goodList + "," + c.element + "]");
        ASSERT_FALSE(result) << c.name;
        EXPECT_TRUE(result.error().startsWith(QStringLiteral("Element 2 of the file")))
            << c.name << ": " << result.error().toStdString();
    }
}

TEST(AnnotationJson, HostileFilesGiveADescriptionNeverACrash) {
    // The multiplier 131 is odd, so each run of 256 bytes takes every byte value once, control
    // bytes and bytes invalid in UTF-8 included.
    QByteArray binary;
    for (int i = 0; i < 4096; ++i) {
        binary.append(static_cast<char>((i * 131) & 0xFF));
    }
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty file", ""},
        {"object at the top", R"({"label":"x","wavelengths":[1]})"},
        {"number too large for a double", R"([{"label":"x","wavelengths":[1e999]}])"},
        {"deep nesting", QByteArray(200000, '[') + QByteArray(200000, ']')},
        {"binary", binary},
        {"invalid UTF-8 in a string", "[{\"label\":\"\xff\xfe\",\"wavelengths\":[1]}]"},
        {"truncated", R"([{"label":"x","wavelengths":[1)"},
        {"trailing garbage", R"([] x)"},
    };
    // Every case must fail both decoders, but only the custom-lines decoder is also required to
    // give a non-empty description.
    for (const auto& c : cases) {
        const auto lines = decodeCustomLineRecords(c.bytes);
        EXPECT_FALSE(lines) << c.name;
        if (!lines) {
            EXPECT_FALSE(lines.error().isEmpty()) << c.name;
        }
        EXPECT_FALSE(decodeAnnotationListRecords(c.bytes)) << c.name;
    }
    // A very long label is data, not an attack: it reads back whole.
    const QString longLabel(3'000'000, u'a');
    // Encoding and decoding three million characters must neither truncate nor refuse them.
    const auto longRecord = decodeCustomLineRecords(encodeCustomLineRecords({{longLabel, {1.0}}}));
    ASSERT_TRUE(longRecord);
    EXPECT_EQ((*longRecord)[0].label.size(), longLabel.size());
}

TEST(CodePointOrder, SortsCharactersAboveTheBasicPlaneAfterTheLastBasicCharacters) {
    const QString privateUse = QStringLiteral("\uE000");
    const QString replacement = QStringLiteral("\uFFFD");
    const QString emoji = QStringLiteral("😀"); // U+1F600, a surrogate pair in UTF-16
    // U+E000 and U+FFFD lie above the surrogate range. A UTF-16 unit comparison would place the
    // emoji, whose first unit is a high surrogate, before them. Code point order places it after
    // both.
    EXPECT_TRUE(codePointLess(privateUse, emoji));
    EXPECT_TRUE(codePointLess(replacement, emoji));
    EXPECT_FALSE(codePointLess(emoji, replacement));
    EXPECT_TRUE(codePointLess(QStringLiteral("a"), QStringLiteral("ab")));
    // "B" is U+0042 and "a" is U+0061, so the upper-case letter sorts first.
    EXPECT_TRUE(codePointLess(QStringLiteral("B"), QStringLiteral("a")))
        << "plain code points, no case folding";
    EXPECT_EQ(sortedByCodePoint({emoji, QStringLiteral("b"), replacement, QStringLiteral("A")}),
              (QStringList{QStringLiteral("A"), QStringLiteral("b"), replacement, emoji}));
}

} // namespace
