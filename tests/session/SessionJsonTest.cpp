// Writing and reading .halvane session files: everything written reads back equal, numbers bit for
// bit; damaged and newer files are refused as a whole with the user's message; unknown keys and
// missing optional keys are tolerated.

#include "SessionSamples.h"

#include "session/SessionJson.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>

namespace halvane {
namespace {

using namespace sessiontest;

// The exact message for every malformed file; the cases compare with it by equality, so any change
// to the reader's wording must be copied here.
const QString damagedText = QStringLiteral("The file is not a Halvane session, or it is damaged.");

// Pastes the frames text unchecked into an otherwise valid version-1 header, so a refusal case
// differs from a readable file only in the part under test.
QByteArray sessionWithFrames(const QByteArray& framesJson) {
    return R"({"format":"halvane-session","version":1,"frames":)" + framesJson + "}";
}

// Puts the frame text alone in the frames array, so a frame-level case needs only the frame's own
// object.
QByteArray sessionWithFrame(const QByteArray& frameJson) {
    return sessionWithFrames("[" + frameJson + "]");
}

// Nests the tab text in a frame that holds only a tabs array, so a tab-level case needs only the
// tab's own object.
QByteArray sessionWithTab(const QByteArray& tabJson) {
    return sessionWithFrame(R"({"tabs":[)" + tabJson + "]}");
}

// Moves the tab into one default frame, the shape that most round-trip and default cases compare
// against.
SessionDocument documentWithTab(SessionTab tab) {
    SessionFrame frame;
    frame.tabs.push_back(std::move(tab));
    return SessionDocument{{frame}};
}

// Gives the error message on failure and a fixed phrase on success, so a failed assertion prints
// why the reader refused.
std::string shown(const Result<SessionDocument, QString>& result) {
    return result ? std::string("a document") : result.error().toStdString();
}

// The gtest parameter for the round-trip suite; the lambda at the end of the instantiation turns
// name into the test's suffix, so it must be a valid gtest name made of letters, digits and
// underscores.
struct RoundTripCase {
    const char* name;
    SessionDocument document;
};

class SessionRoundTrip : public testing::TestWithParam<RoundTripCase> {};

// Writes, reads, compares, then writes the read document again, so the writer must be repeatable
// as well as lossless.
TEST_P(SessionRoundTrip, ReadsBackEqualAndWritesTheSameBytesAgain) {
    const SessionDocument& document = GetParam().document;
    const QByteArray written = writeSessionJson(document);
    const Result<SessionDocument, QString> read = readSessionJson(written);
    ASSERT_TRUE(read) << shown(read);
    EXPECT_EQ(*read, document);
    // Equal text means equal numbers to the last bit, which == on doubles alone does not show.
    EXPECT_EQ(writeSessionJson(*read), written);
}

// The cases grow from an empty document to the full sample, so the first failing name points at
// the smallest document that breaks.
INSTANTIATE_TEST_SUITE_P(
    Documents, SessionRoundTrip,
    testing::Values(RoundTripCase{"noFrames", SessionDocument{}},
                    RoundTripCase{"frameWithoutTabs", SessionDocument{{SessionFrame{}}}},
                    RoundTripCase{"defaultTab", documentWithTab(SessionTab{})},
                    RoundTripCase{"wavelengthTabWithExtremeNumbers", documentWithTab(wavelengthTab())},
                    RoundTripCase{"velocityTabWithOverlaysAndMeasurements", documentWithTab(velocityTab())},
                    RoundTripCase{"twoFramesThreeTabs", fullDocument()}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

// bit_cast compares all 64 bits, so a value read back one unit off in the last place fails even
// where both print the same in the failure message.
TEST(SessionJson, NumbersReadBackBitForBit) {
    const double values[] = {std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::lowest(),
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::denorm_min(),
                             0.1,
                             1.0 / 3.0,
                             6562.801,
                             -1e-300,
                             9007199254740993.0,
                             4611686018427387904.0,
                             1e21,
                             123.456e-250};
    // Each value is streamed into the failure messages because all values share one test, and
    // ASSERT_TRUE stops the test at the first value that does not read back.
    for (const double value : values) {
        SessionTab tab;
        tab.series.resize(1);
        tab.series[0].xShift = value;
        tab.velocityOverlayYShift = value;
        // Each value goes through a whole one-tab document, so it must survive both the series
        // field and the tab-level field.
        const Result<SessionDocument, QString> read = readSessionJson(writeSessionJson(documentWithTab(tab)));
        ASSERT_TRUE(read) << value << ": " << shown(read);
        // at() throws instead of reading past the end if the read document lacks the frame, tab or
        // series, and gtest then reports the throw as a failure.
        const SessionTab& readTab = read->frames.at(0).tabs.at(0);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(readTab.series.at(0).xShift),
                  std::bit_cast<std::uint64_t>(value))
            << value;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(readTab.velocityOverlayYShift),
                  std::bit_cast<std::uint64_t>(value))
            << value;
    }
}

// The regex is anchored at the start and fixes the key order and the exact colon-space spacing,
// while it allows any whitespace between members; a failure prints only the first 80 bytes.
TEST(SessionJson, WritesFormatAndVersionFirstAsUtf8) {
    const QByteArray written = writeSessionJson(fullDocument());
    const QString text = QString::fromUtf8(written);
    EXPECT_TRUE(text.contains(QRegularExpression(
        QStringLiteral(R"(^\{\s*"format": "halvane-session",\s*"version": 1,\s*"frames": \[)"))))
        << written.left(80).toStdString();
    // Decoding and encoding again gives back the same bytes only for valid UTF-8, because Qt
    // replaces invalid sequences with U+FFFD.
    EXPECT_EQ(text.toUtf8(), written) << "not valid UTF-8";
    // Non-ASCII text is written as UTF-8 rather than escaped, so the file reads as it looks.
    EXPECT_TRUE(text.contains(QStringLiteral("\u6f22\u5b57.fits")));
    // The full sample holds the largest finite doubles and denormals, and none of them may be
    // written in any spelling of NaN or infinity.
    EXPECT_FALSE(written.contains("nan")) << "NaN has no JSON form";
    EXPECT_FALSE(written.contains("inf"));
}

// The only row gets a measurement with no optional values, and selectedRowId is cleared; the raw
// JSON is then checked for explicit nulls.
TEST(SessionJson, AbsentValuesAreWrittenAsNull) {
    SessionTab tab = velocityTab();
    tab.measurements.rows.resize(1);
    tab.measurements.rows[0].measurement = sparseMeasurement();
    tab.measurements.selectedRowId.reset();
    // operator[] on a QJsonValue gives Undefined for a missing key or a non-object, and isNull()
    // is false for Undefined, so each check fails if a key is left out instead of written as null.
    const auto member = [](const QJsonValue& value, const char* key) {
        return value[QLatin1StringView(key)];
    };
    const QJsonValue frames =
        member(QJsonDocument::fromJson(writeSessionJson(documentWithTab(tab))).object(), "frames");
    // Indexing out of range also gives Undefined, so a missing frame or tab makes the null checks
    // fail rather than crash.
    const QJsonValue readTab = member(frames[0], "tabs")[0];
    EXPECT_TRUE(member(member(readTab, "zoom"), "x").isNull());
    const QJsonValue measurements = member(readTab, "measurements");
    EXPECT_TRUE(member(measurements, "selectedRowId").isNull());
    const QJsonObject row = member(measurements, "rows")[0].toObject();
    // The optional results that sparseMeasurement leaves unset; the spellings must match the
    // writer's keys, since a misspelt key reads as Undefined and fails.
    for (const char* key : {"fluxError", "equivalentWidth", "centroid", "momentSigma", "typedRestWavelength",
                            "gaussian", "rest", "z", "czKmS"}) {
        EXPECT_TRUE(row[QLatin1StringView(key)].isNull()) << key;
    }
}

// Every prefix shorter than the last closing brace must be refused, from the empty file through
// cuts inside strings, numbers and nested objects; the loop stops there because keeping the brace
// and dropping only trailing bytes may leave a whole document.
TEST(SessionJson, RefusesEveryTruncationOfAWrittenFile) {
    const QByteArray written = writeSessionJson(fullDocument());
    const qsizetype closingBrace = written.lastIndexOf('}');
    for (qsizetype length = 0; length < closingBrace; ++length) {
        const Result<SessionDocument, QString> read = readSessionJson(written.left(length));
        // ASSERT stops at the first accepted prefix and reports its length, instead of giving one
        // failure for each remaining prefix.
        ASSERT_FALSE(read) << "read a document from the first " << length << " bytes";
        ASSERT_EQ(read.error(), damagedText);
    }
}

struct RefusalCase {
    const char* name;
    QByteArray bytes;
};

class SessionRefusedAsDamaged : public testing::TestWithParam<RefusalCase> {};

// These files must get the damaged text, not the newer-version message, so a version of 0, 1.5,
// 1e300 or the text "1" counts as damage, not as a newer file.
TEST_P(SessionRefusedAsDamaged, GivesTheDamagedText) {
    const Result<SessionDocument, QString> read = readSessionJson(GetParam().bytes);
    ASSERT_FALSE(read) << GetParam().bytes.toStdString();
    EXPECT_EQ(read.error(), damagedText);
}

// Each case changes one thing in a file that would otherwise read, from the top-level shape down
// through frames, tabs, series and measurement rows. Together they pin the rules: text after the
// closing brace refuses the file, a required number may not be null or a string, geometry must fit
// int after adding width to x, intervals must not be reversed, enum texts must be known, counts
// and ids must be whole and in range, and a velocity axis needs a positive reference.
INSTANTIATE_TEST_SUITE_P(
    MalformedFiles, SessionRefusedAsDamaged,
    testing::Values(
        RefusalCase{"empty", ""}, RefusalCase{"notJson", "Vega 6562.8 1.0"},
        RefusalCase{"topLevelArray", "[]"}, RefusalCase{"topLevelString", R"("halvane-session")"},
        RefusalCase{"invalidUtf8", sessionWithTab("{\"title\":\"\xff\xfe\"}")},
        RefusalCase{"trailingGarbage", sessionWithFrames("[]") + "x"},
        RefusalCase{"noFormat", R"({"version":1,"frames":[]})"},
        RefusalCase{"otherFormat", R"({"format":"halvane-annotations","version":1,"frames":[]})"},
        RefusalCase{"formatNotText", R"({"format":1,"version":1,"frames":[]})"},
        RefusalCase{"noVersion", R"({"format":"halvane-session","frames":[]})"},
        RefusalCase{"versionAsText", R"({"format":"halvane-session","version":"1","frames":[]})"},
        RefusalCase{"versionZero", R"({"format":"halvane-session","version":0,"frames":[]})"},
        RefusalCase{"versionFraction", R"({"format":"halvane-session","version":1.5,"frames":[]})"},
        RefusalCase{"versionHuge", R"({"format":"halvane-session","version":1e300,"frames":[]})"},
        RefusalCase{"noFrames", R"({"format":"halvane-session","version":1})"},
        RefusalCase{"framesObject", sessionWithFrames("{}")},
        RefusalCase{"frameNumber", sessionWithFrames("[1]")},
        RefusalCase{"geometryThreeNumbers", sessionWithFrame(R"({"geometry":[1,2,3]})")},
        RefusalCase{"geometryNegativeWidth", sessionWithFrame(R"({"geometry":[0,0,-5,10]})")},
        RefusalCase{"geometryFraction", sessionWithFrame(R"({"geometry":[0.5,0,5,10]})")},
        RefusalCase{"geometryBeyondInt", sessionWithFrame(R"({"geometry":[2147483647,0,2147483647,10]})")},
        RefusalCase{"maximizedText", sessionWithFrame(R"({"maximized":"yes"})")},
        RefusalCase{"currentTabPastTheTabs", sessionWithFrame(R"({"currentTab":1,"tabs":[{}]})")},
        RefusalCase{"currentTabNegative", sessionWithFrame(R"({"currentTab":-1,"tabs":[{}]})")},
        RefusalCase{"tabsObject", sessionWithFrame(R"({"tabs":{}})")},
        RefusalCase{"colorIndexNegative", sessionWithTab(R"({"colorIndex":-1})")},
        RefusalCase{"seriesObject", sessionWithTab(R"({"series":{}})")},
        RefusalCase{"shiftNaNAsText", sessionWithTab(R"({"series":[{"xShift":"NaN"}]})")},
        RefusalCase{"shiftNull", sessionWithTab(R"({"series":[{"yShift":null}]})")},
        RefusalCase{"scaleOverflowing", sessionWithTab(R"({"series":[{"normalizationScale":1e999}]})")},
        RefusalCase{"sha256Short", sessionWithTab(R"({"series":[{"sha256":"abc"}]})")},
        RefusalCase{"sha256NotHex",
                    sessionWithTab(R"({"series":[{"sha256":")" + QByteArray(64, 'g') + R"("}]})")},
        RefusalCase{"colorUnknownName", sessionWithTab(R"({"series":[{"color":"purple"}]})")},
        RefusalCase{"colorShortHex", sessionWithTab(R"({"series":[{"color":"#12345"}]})")},
        RefusalCase{"colorSignedHex", sessionWithTab(R"({"series":[{"color":"#-12345"}]})")},
        RefusalCase{"idNotUuid", sessionWithTab(R"({"series":[{"id":"not-a-uuid"}]})")},
        RefusalCase{"visibleNumber", sessionWithTab(R"({"series":[{"visible":1}]})")},
        RefusalCase{"pathNumber", sessionWithTab(R"({"series":[{"absolutePath":42}]})")},
        RefusalCase{"lineKeyNumber", sessionWithTab(R"({"enabledLineKeys":[1]})")},
        RefusalCase{"titleNumber", sessionWithTab(R"({"title":5})")},
        RefusalCase{"yAxisLabelUnknown", sessionWithTab(R"({"yAxisLabel":"Relative Intensity"})")},
        RefusalCase{"zoomReversed", sessionWithTab(R"({"zoom":{"x":[2,1]}})")},
        RefusalCase{"zoomOneNumber", sessionWithTab(R"({"zoom":{"y":[1]}})")},
        RefusalCase{"axisModeUnknown", sessionWithTab(R"({"axis":{"mode":"frequency"}})")},
        RefusalCase{"velocityWithoutReference", sessionWithTab(R"({"axis":{"mode":"velocity"}})")},
        RefusalCase{"velocityNegativeReference",
                    sessionWithTab(R"({"axis":{"mode":"velocity","referenceWavelength":-6562.8}})")},
        RefusalCase{"overlayZeroReference",
                    sessionWithTab(R"({"velocityOverlays":[{"referenceWavelength":0,"domain":[-1,1]}]})")},
        RefusalCase{"normaliseNull", sessionWithTab(R"({"normaliseVelocityOverlays":null})")},
        RefusalCase{"rowIdZero", sessionWithTab(R"({"measurements":{"rows":[{"id":0}]}})")},
        RefusalCase{"rowFluxNull", sessionWithTab(R"({"measurements":{"rows":[{"id":1,"flux":null}]}})")},
        RefusalCase{"rowRangeReversed",
                    sessionWithTab(R"({"measurements":{"rows":[{"id":1,"range":[6570,6550]}]}})")},
        RefusalCase{"rowContinuumModeUnknown",
                    sessionWithTab(R"({"measurements":{"rows":[{"id":1,"continuum":{"mode":"spline"}}]}})")},
        RefusalCase{
            "rowThreeWindows",
            sessionWithTab(
                R"({"measurements":{"rows":[{"id":1,"continuum":{"mode":"sidebands","windows":[[1,2],[3,4],[5,6]]}}]}})")},
        RefusalCase{"rowNegativeCount",
                    sessionWithTab(R"({"measurements":{"rows":[{"id":1,"validSamples":-1}]}})")},
        RefusalCase{"rowFractionalCount",
                    sessionWithTab(R"({"measurements":{"rows":[{"id":1,"maskedSamples":2.5}]}})")},
        RefusalCase{"rowGaussianText",
                    sessionWithTab(R"({"measurements":{"rows":[{"id":1,"gaussian":"none"}]}})")},
        RefusalCase{"rowGaussianNaN",
                    sessionWithTab(R"({"measurements":{"rows":[{"id":1,"gaussian":{"sigma":"NaN"}}]}})")},
        RefusalCase{"rowNoiseSourceUnknown",
                    sessionWithTab(R"({"measurements":{"rows":[{"id":1,"noise":{"source":"poisson"}}]}})")},
        RefusalCase{"rowFlagsText", sessionWithTab(R"({"measurements":{"rows":[{"id":1,"flags":"gap"}]}})")},
        RefusalCase{"rowTypedRestText",
                    sessionWithTab(R"({"measurements":{"rows":[{"id":1,"typedRestWavelength":"6562.8"}]}})")},
        RefusalCase{"selectedRowZero", sessionWithTab(R"({"measurements":{"selectedRowId":0}})")},
        RefusalCase{"nextRowIdZero", sessionWithTab(R"({"measurements":{"nextRowId":0}})")},
        RefusalCase{"panelModeUnknown",
                    sessionWithTab(R"({"measurements":{"panel":{"continuumMode":"x"}}})")},
        RefusalCase{"panelWindowReversed",
                    sessionWithTab(R"({"measurements":{"panel":{"leftSidebandWindow":[5,4]}}})")},
        RefusalCase{"measurementsArray", sessionWithTab(R"({"measurements":[]})")}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// The message must match exactly, with the number printed as a whole number such as 2 or 37.
TEST(SessionJson, RefusesANewerVersionNamingIt) {
    const struct {
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {R"({"format":"halvane-session","version":2,"frames":[]})",
         QStringLiteral("This session was saved by a newer version of Halvane (format version 2). Update "
                        "Halvane to open it.")},
        // A newer layout may change anything after the version: it is not taken for damage.
        {R"({"version":37,"format":"halvane-session","frames":"elsewhere","tabs":7})",
         QStringLiteral("This session was saved by a newer version of Halvane (format version 37). Update "
                        "Halvane to open it.")},
    };
    // The anonymous struct array is unpacked by structured binding; ASSERT_FALSE stops on the
    // first case that reads, before error() is called on a success.
    for (const auto& [bytes, expected] : cases) {
        const Result<SessionDocument, QString> read = readSessionJson(bytes);
        ASSERT_FALSE(read) << bytes.toStdString();
        EXPECT_EQ(read.error(), expected);
    }
}

// Adds a member no build knows to every object under `value`.
QJsonValue withUnknownKeys(const QJsonValue& value) {
    // Arrays are rebuilt element by element, and any value that is neither an array nor an object
    // comes back unchanged.
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue element : value.toArray()) {
            array.append(withUnknownKeys(element));
        }
        return array;
    }
    if (!value.isObject()) {
        return value;
    }
    // Each member is copied through the recursion first, so nested setting objects and the objects
    // inside arrays also gain the extra keys.
    QJsonObject object;
    const QJsonObject original = value.toObject();
    for (auto it = original.begin(); it != original.end(); ++it) {
        object.insert(it.key(), withUnknownKeys(it.value()));
    }
    // The extra keys hold an object and a mixed array with a null, so the reader must skip unknown
    // members of every JSON type; the colour string here would be refused in a known colour field.
    object.insert(QStringLiteral("addedLater"),
                  QJsonObject{{QStringLiteral("colour"), QStringLiteral("#zzzzzz")}});
    object.insert(QStringLiteral("zzz"), QJsonArray{1, QStringLiteral("x"), QJsonValue()});
    return object;
}

TEST(SessionJson, IgnoresUnknownKeysEverywhere) {
    SessionDocument document = fullDocument();
    // Qt's own writer, used here to add the keys, spells some numbers differently; plain ones keep
    // this test about the keys.
    document.frames[0].tabs[0] = velocityTab();
    const QJsonDocument json = QJsonDocument::fromJson(writeSessionJson(document));
    // Qt's toJson() writes the whole file again in its own indented layout, so the reader also
    // sees whitespace that differs from its own writer's.
    const QByteArray extended = QJsonDocument(withUnknownKeys(json.object()).toObject()).toJson();
    // Without this check, a withUnknownKeys that added nothing would let the test pass without
    // testing anything.
    ASSERT_TRUE(extended.contains("addedLater"));
    const Result<SessionDocument, QString> read = readSessionJson(extended);
    ASSERT_TRUE(read) << shown(read);
    // Compared with the edited document, not with fullDocument(), because tab 0 was replaced.
    EXPECT_EQ(*read, document);
}

// expected is the document the reader must build from the given bytes, with defaults for every key
// they leave out.
struct MinimalCase {
    const char* name;
    QByteArray bytes;
    SessionDocument expected;
};

class SessionWithMissingKeys : public testing::TestWithParam<MinimalCase> {};

TEST_P(SessionWithMissingKeys, TakesTheDefaults) {
    const Result<SessionDocument, QString> read = readSessionJson(GetParam().bytes);
    ASSERT_TRUE(read) << shown(read);
    EXPECT_EQ(*read, GetParam().expected);
}

// Puts one series in a default tab, so every other tab and frame field keeps its default.
SessionDocument documentWithSeries(SessionSeries series) {
    SessionTab tab;
    tab.series.push_back(std::move(series));
    return documentWithTab(tab);
}

// Takes a plain function pointer, so only lambdas without captures convert to it, as the cases
// below use.
SessionSeries seriesWith(void (*change)(SessionSeries&)) {
    SessionSeries series;
    change(series);
    return series;
}

MeasurementRow rowWithId(int id) {
    MeasurementRow row;
    row.id = id;
    return row;
}

// Puts one row in a default tab; the row's measurement stays default unless the caller set it.
SessionDocument documentWithRow(MeasurementRow row) {
    SessionTab tab;
    tab.measurements.rows.push_back(std::move(row));
    return documentWithTab(tab);
}

SessionDocument documentWithAxis(PlotXAxisMode mode) {
    SessionTab tab;
    tab.xAxisMode = mode;
    return documentWithTab(tab);
}

// Expected read of a file that lists the keys in reverse order: the reader sorts enabledLineKeys,
// so "a|..." comes before "b|...".
SessionDocument unsortedKeysRead() {
    SessionTab tab;
    tab.enabledLineKeys = {QStringLiteral("a|1.000000000"), QStringLiteral("b|2.000000000")};
    return documentWithTab(tab);
}

// Expected read of the sidebands case: its single window is kept, while the same windows under an
// ends continuum are dropped.
SessionDocument sidebandRowRead() {
    MeasurementRow row;
    row.id = 3;
    row.measurement.settings.continuumMode = ContinuumMode::sidebands;
    row.measurement.settings.sidebandWindows = {{1.0, 2.0}};
    return documentWithRow(row);
}

// Keys left out or given as null take defaults. An empty sha256 means no hash, upper-case hex
// reads as the same bytes, unknown flag names are skipped rather than refused, and windows are
// kept only for a sidebands continuum.
INSTANTIATE_TEST_SUITE_P(
    OlderOrSparseFiles, SessionWithMissingKeys,
    testing::Values(
        MinimalCase{"noFrames", sessionWithFrames("[]"), SessionDocument{}},
        MinimalCase{"emptyFrame", sessionWithFrame("{}"), SessionDocument{{SessionFrame{}}}},
        MinimalCase{"nullGeometry", sessionWithFrame(R"({"geometry":null})"),
                    SessionDocument{{SessionFrame{}}}},
        MinimalCase{"emptyTab", sessionWithTab("{}"), documentWithTab(SessionTab{})},
        MinimalCase{"seriesWithAPathOnly", sessionWithTab(R"({"series":[{"absolutePath":"/a.fits"}]})"),
                    documentWithSeries(seriesWith([](SessionSeries& s) {
                        // Only the path is set, so every other series field must read as its
                        // default.
                        s.absolutePath = QStringLiteral("/a.fits");
                    }))},
        MinimalCase{
            "seriesWithEmptyHash", sessionWithTab(R"({"series":[{"sha256":"","color":"#FFA500"}]})"),
            documentWithSeries(seriesWith([](SessionSeries& s) { s.color = SeriesColor::rgb(0xffa500); }))},
        MinimalCase{
            "seriesWithUpperCaseHash",
            sessionWithTab(R"({"series":[{"sha256":")" + sampleSha256().toHex().toUpper() + R"("}]})"),
            documentWithSeries(seriesWith([](SessionSeries& s) { s.sha256 = sampleSha256(); }))},
        MinimalCase{
            "nullsForAbsentValues",
            sessionWithTab(
                R"({"zoom":{"x":null,"y":null},"measurements":{"selectedRowId":null,"panel":{"restWavelength":null,"leftSidebandWindow":null}}})"),
            documentWithTab(SessionTab{})},
        MinimalCase{"rowWithAnIdOnly", sessionWithTab(R"({"measurements":{"rows":[{"id":2}]}})"),
                    documentWithRow(rowWithId(2))},
        MinimalCase{
            "windowsOfAnEndsContinuumAreNotKept",
            sessionWithTab(
                R"({"measurements":{"rows":[{"id":3,"continuum":{"mode":"ends","windows":[[1,2]]}}]}})"),
            documentWithRow(rowWithId(3))},
        MinimalCase{
            "windowsOfASidebandContinuum",
            sessionWithTab(
                R"({"measurements":{"rows":[{"id":3,"continuum":{"mode":"sidebands","windows":[[1,2]]}}]}})"),
            sidebandRowRead()},
        MinimalCase{"unknownFlagsSkipped",
                    sessionWithTab(R"({"measurements":{"rows":[{"id":2,"flags":["saturated"]}]}})"),
                    documentWithRow(rowWithId(2))},
        MinimalCase{"velocityAxisWithAReferenceOnly",
                    sessionWithTab(R"({"axis":{"mode":"velocity","referenceWavelength":5000}})"),
                    documentWithAxis(PlotXAxisMode::velocity(5000.0, {}))},
        MinimalCase{"lineKeysSorted",
                    sessionWithTab(R"({"enabledLineKeys":["b|2.000000000","a|1.000000000"]})"),
                    unsortedKeysRead()}),
    [](const testing::TestParamInfo<MinimalCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace halvane
