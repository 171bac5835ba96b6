/*
 * Pins the identity and JSON form of PlotWindowSeed. Seeds with equal ids are equal and hash
 * alike. The encoded record holds only an id key, and decoding accepts only a hyphenated
 * hexadecimal uuid in either letter case, with no braces or padding. The decoding cases feed
 * fromJson objects parsed from literal JSON text.
 */
#include "windows/PlotWindowSeed.h"

#include "WindowTestFiles.h"

#include <QJsonDocument>
#include <QSet>
#include <gtest/gtest.h>

#include <unordered_set>

using namespace halvane;

namespace {

const QUuid knownID = QUuid::fromString(QStringLiteral("{6f1c2a4e-93b0-4d5e-8a7f-0123456789ab}"));

TEST(PlotWindowSeed, EqualityAndHashingFollowTheIdOnly) {
    const PlotWindowSeed seed{knownID};
    const PlotWindowSeed same{knownID};
    const PlotWindowSeed other{QUuid::createUuid()};
    EXPECT_EQ(seed, same);
    EXPECT_NE(seed, other);
    EXPECT_EQ(qHash(seed), qHash(same));

    // Both sets end with two elements, so the duplicate seed collapses under qHash and under the
    // standard hash alike.
    const QSet<PlotWindowSeed> qtSet{seed, same, other};
    EXPECT_EQ(qtSet.size(), 2);
    const std::unordered_set<PlotWindowSeed> standardSet{seed, same, other};
    EXPECT_EQ(standardSet.size(), 2U);
}

TEST(PlotWindowSeed, EncodesExactlyTheIdKeyInStandardText) {
    const QJsonObject record = PlotWindowSeed{knownID}.toJson();
    // The compact encoding must be exactly one key holding the lowercase hyphenated form without
    // braces.
    EXPECT_EQ(QJsonDocument(record).toJson(QJsonDocument::Compact),
              QByteArray(R"({"id":"6f1c2a4e-93b0-4d5e-8a7f-0123456789ab"})"));
    EXPECT_EQ(PlotWindowSeed::fromJson(record), PlotWindowSeed{knownID});

    const PlotWindowSeed random{QUuid::createUuid()};
    // A random id must round-trip through toJson and fromJson.
    EXPECT_EQ(PlotWindowSeed::fromJson(random.toJson()), random);
}

TEST(PlotWindowSeed, DecodingRequiresTheIdKeyWithAStandardUuid) {
    struct Case {
        const char* name;
        const char* json;
        std::optional<PlotWindowSeed> expected;
    };
    // The spelled-out nil uuid decodes to a seed with a null id, so a null id is accepted rather
    // than treated as failure. A wrongly cased key, a number or null value, braces, missing
    // hyphens, non-hex digits or a leading space all give nullopt.
    const Case cases[] = {
        {"lower case", R"({"id":"6f1c2a4e-93b0-4d5e-8a7f-0123456789ab"})", PlotWindowSeed{knownID}},
        {"upper case", R"({"id":"6F1C2A4E-93B0-4D5E-8A7F-0123456789AB"})", PlotWindowSeed{knownID}},
        {"other keys are ignored", R"({"id":"6f1c2a4e-93b0-4d5e-8a7f-0123456789ab","x":1})",
         PlotWindowSeed{knownID}},
        {"nil uuid spelled out", R"({"id":"00000000-0000-0000-0000-000000000000"})", PlotWindowSeed{QUuid()}},
        {"missing key", R"({"ID":"6f1c2a4e-93b0-4d5e-8a7f-0123456789ab"})", std::nullopt},
        {"empty record", R"({})", std::nullopt},
        {"not a text", R"({"id":42})", std::nullopt},
        {"null", R"({"id":null})", std::nullopt},
        {"braces", R"({"id":"{6f1c2a4e-93b0-4d5e-8a7f-0123456789ab}"})", std::nullopt},
        {"no hyphens", R"({"id":"6f1c2a4e93b04d5e8a7f0123456789ab"})", std::nullopt},
        {"not hexadecimal", R"({"id":"6f1c2a4e-93b0-4d5e-8a7f-0123456789zz"})", std::nullopt},
        {"padded", R"({"id":" 6f1c2a4e-93b0-4d5e-8a7f-0123456789ab"})", std::nullopt},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // Every literal is valid JSON, so a nullopt comes from fromJson alone and not from
        // parsing.
        const QJsonObject record = QJsonDocument::fromJson(QByteArray(each.json)).object();
        EXPECT_EQ(PlotWindowSeed::fromJson(record), each.expected);
    }
}

} // namespace
