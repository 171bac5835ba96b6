/*
 * Drives ChartSettingsStore through StoreFixture, over one temporary storage folder per test.
 * Stores from makeStore start from the five catalogue lines in catalogueLines, and
 * m_channelMessages counts the announcements stores send each other about file changes. Tests
 * load, change and reload stores, then check memory, the exact bytes on disk, the error message
 * and the announcement count. Several stores over one folder act as separate windows: they share
 * custom lines and lists through the files and announcements, but each keeps its own switches,
 * title and removed catalogue lines. Later sections cover snapshots, notification counts, failed
 * writes and damaged files being kept aside.
 */
#include "annotations/ChartSettingsStore.h"

#include "support/FileSizeLimit.h"

#include "StoreFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <bit>
#include <cstdint>
#include <limits>

using namespace halvane;

namespace {

using annotationtest::describeLines;
using annotationtest::folderEntries;
using annotationtest::readFile;
using annotationtest::StoreFixture;
using annotationtest::writeFile;

// describeLines output of a fresh store from makeStore: the catalogue in file order, all lines
// off, none custom.
const QStringList catalogueLines = {
    QStringLiteral("H-alpha@6562.801"),        QStringLiteral("H-beta@4861.363"),
    QStringLiteral("Na I D@5889.95/5895.924"), QStringLiteral("He I@5000"),
    QStringLiteral("[O III]@5006.843"),
};

// Holds two lists in reverse name order, so loading has to sort them. Each key is the lower-cased
// label, "|", and the wavelengths with nine decimals. Alpha's last key matches no line.
const QByteArray listsJson =
    R"([{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","name":"zeta",)"
    R"("enabledLineKeys":["h-alpha|6562.801000000"]},)"
    R"({"id":"7C9E6679-7425-40DE-944B-E07FC1F90AE7","name":"Alpha",)"
    R"("enabledLineKeys":["he i|5000.000000000","[o iii]|5006.843000000","nothing|1.000000000"]}])";

// Counts the store's notifications by signal.
struct NotificationCounter {
    explicit NotificationCounter(ChartSettingsStore& store) {
        // Counts each emission per signal. "any" counts the general changed signal, so tests can
        // compare it with the specific ones.
        QObject::connect(&store, &ChartSettingsStore::spectralLinesChanged, [this] { ++lines; });
        QObject::connect(&store, &ChartSettingsStore::annotationListsChanged, [this] { ++lists; });
        QObject::connect(&store, &ChartSettingsStore::loadErrorMessageChanged, [this] { ++message; });
        QObject::connect(&store, &ChartSettingsStore::customChartTitleChanged, [this] { ++title; });
        QObject::connect(&store, &ChartSettingsStore::yAxisLabelOptionChanged, [this] { ++axis; });
        QObject::connect(&store, &ChartSettingsStore::changed, [this] { ++any; });
    }
    int lines = 0, lists = 0, message = 0, title = 0, axis = 0, any = 0;
};

using ChartSettingsStoreTest = StoreFixture;

// ---- hydration ----

TEST_F(ChartSettingsStoreTest, HydratesCatalogueThenCustomLinesAndSortedListsWithoutCreatingTheFolder) {
    // Empty folder: the catalogue only, no lists, no error, an empty title and the default axis
    // label.
    auto store = makeStore();
    EXPECT_EQ(describeLines(store->spectralLines()), catalogueLines);
    EXPECT_TRUE(store->annotationLists().empty());
    EXPECT_EQ(store->loadErrorMessage(), std::nullopt);
    EXPECT_EQ(store->customChartTitle(), QString());
    EXPECT_EQ(store->yAxisLabelOption(), YAxisLabelOption::relativeIntensity);
    EXPECT_FALSE(QFileInfo::exists(storage())) << "loading never creates the storage folder";

    // The first record has a padded label and unsorted wavelengths. The second has a blank label
    // and the third has no wavelength, and both are expected to vanish.
    writeStorageFile(customFile(),
                     R"([{"label":"  Mine ","wavelengths":[7000.5,6999]},)"
                     R"({"label":"   ","wavelengths":[1]},{"label":"NoWave","wavelengths":[]}])");
    writeStorageFile(listsFile(), listsJson);
    auto second = makeStore();
    EXPECT_EQ(describeLines(second->spectralLines()),
              (catalogueLines + QStringList{QStringLiteral("Mine@6999/7000.5[custom]")}))
        << "labels trimmed, wavelengths sorted, records without label or wavelength dropped";
    // Sorted by name although the file lists zeta first.
    EXPECT_EQ(listNames(*second), (QStringList{QStringLiteral("Alpha"), QStringLiteral("zeta")}));
    // The id is stored in upper case and compared here with its lower-case form; QUuid compares
    // values, not text.
    EXPECT_EQ(second->annotationLists()[0].id,
              QUuid::fromString(QLatin1StringView("7c9e6679-7425-40de-944b-e07fc1f90ae7")));
    // All three keys survive loading, including the one no line has.
    EXPECT_EQ(second->annotationLists()[0].enabledLineKeys.size(), 3);
    EXPECT_EQ(second->loadErrorMessage(), std::nullopt);
    EXPECT_EQ(m_channelMessages, 0) << "loading announces nothing";
}

// Without a catalogue path, the store reads the catalogue built into the library, which holds far
// more lines than the test catalogue.
TEST_F(ChartSettingsStoreTest, ReadsTheCatalogueCompiledIntoTheLibraryByDefault) {
    ChartSettingsStore store(storage());
    EXPECT_EQ(store.loadErrorMessage(), std::nullopt);
    EXPECT_GE(store.spectralLines().size(), 80U);
    EXPECT_TRUE(lineWithKey(store, QStringLiteral("h-alpha|6562.801000000")) != nullptr);
}

// Three catalogue failures: a missing path, a file that is not UTF-8 and a folder. Each sets the
// message, yet custom lines and lists still load.
TEST_F(ChartSettingsStoreTest, ReportsAMissingOrUnreadableCatalogueAndStillLoadsTheFiles) {
    writeStorageFile(customFile(), R"([{"label":"Mine","wavelengths":[7000]}])");
    writeStorageFile(listsFile(), listsJson);
    ChartSettingsStore missing(storage(), rootPath(QStringLiteral("no-such.csv")));
    EXPECT_EQ(missing.loadErrorMessage(), QStringLiteral("SpectralLines.csv not found in app resources."));
    EXPECT_EQ(describeLines(missing.spectralLines()), QStringList{QStringLiteral("Mine@7000[custom]")});
    EXPECT_EQ(missing.annotationLists().size(), 2U);

    // A lone 0xE9 byte is not valid UTF-8, so the catalogue fails to decode.
    writeFile(rootPath(QStringLiteral("latin1.csv")), "H\xE9lium,5000\n");
    ChartSettingsStore notUtf8(storage(), rootPath(QStringLiteral("latin1.csv")));
    ASSERT_TRUE(notUtf8.loadErrorMessage());
    EXPECT_TRUE(notUtf8.loadErrorMessage()->startsWith(QStringLiteral("Failed to load SpectralLines.csv: ")))
        << notUtf8.loadErrorMessage()->toStdString();
    EXPECT_EQ(describeLines(notUtf8.spectralLines()), QStringList{QStringLiteral("Mine@7000[custom]")});

    QDir().mkpath(rootPath(QStringLiteral("folder.csv")));
    ChartSettingsStore folder(storage(), rootPath(QStringLiteral("folder.csv")));
    ASSERT_TRUE(folder.loadErrorMessage());
    EXPECT_TRUE(folder.loadErrorMessage()->startsWith(QStringLiteral("Failed to load SpectralLines.csv: ")));
}

TEST_F(ChartSettingsStoreTest, ReportsFilesThatCannotBeDecodedAndTheLastFailureWins) {
    const struct {
        const char* name;
        QByteArray custom;
        QByteArray lists;
        QString expectedPrefix;
        std::size_t customLines;
        std::size_t lists_;
    } cases[] = {
        {"bad custom lines", R"([{"label":"ok","wavelengths":[1]},{"label":"bad"}])", "[]",
         QStringLiteral("Failed to load custom spectral lines: "), 0, 0},
        {"bad lists", R"([{"label":"ok","wavelengths":[1]}])",
         R"([{"id":"x","name":"n","enabledLineKeys":[]}])",
         QStringLiteral("Failed to load annotation lists: "), 1, 0},
        {"both bad: the lists come last", "{}", "[1]", QStringLiteral("Failed to load annotation lists: "), 0,
         0},
        {"number beyond double", R"([{"label":"x","wavelengths":[1e999]}])", "[]",
         QStringLiteral("Failed to load custom spectral lines: "), 0, 0},
        {"deep nesting", QByteArray(100000, '['), "[]",
         QStringLiteral("Failed to load custom spectral lines: "), 0, 0},
        {"binary", QByteArray("\x00\x01\xff\xfe\x80", 5), "[]",
         QStringLiteral("Failed to load custom spectral lines: "), 0, 0},
    };
    for (const auto& c : cases) {
        writeStorageFile(customFile(), c.custom);
        writeStorageFile(listsFile(), c.lists);
        auto store = makeStore();
        ASSERT_TRUE(store->loadErrorMessage()) << c.name;
        EXPECT_TRUE(store->loadErrorMessage()->startsWith(c.expectedPrefix))
            << c.name << ": " << store->loadErrorMessage()->toStdString();
        // The prefix names the file that failed, and a description must follow it.
        EXPECT_GT(store->loadErrorMessage()->size(), c.expectedPrefix.size())
            << c.name << ": a description follows";
        EXPECT_EQ(store->spectralLines().size(), catalogueLines.size() + c.customLines) << c.name;
        EXPECT_EQ(store->annotationLists().size(), c.lists_) << c.name;
    }
}

// ---- line switches ----

TEST_F(ChartSettingsStoreTest, SwitchesSingleLinesByIdAndIgnoresUnknownIds) {
    auto store = makeStore();
    const QUuid beta = idOf(*store, QStringLiteral("H-beta"));
    store->setLineEnabled(beta, true);
    EXPECT_TRUE(store->isLineEnabled(beta));
    EXPECT_EQ(enabledLabels(*store), QStringList{QStringLiteral("H-beta")});
    // An unknown id changes nothing, and asking about one answers false.
    store->setLineEnabled(QUuid::createUuid(), true);
    EXPECT_FALSE(store->isLineEnabled(QUuid::createUuid()));
    EXPECT_EQ(enabledLabels(*store), QStringList{QStringLiteral("H-beta")});
    store->setLineEnabled(beta, false);
    EXPECT_TRUE(enabledLabels(*store).isEmpty());
}

TEST_F(ChartSettingsStoreTest, EnablesLinesWithAWavelengthInsideTheClosedRange) {
    const struct {
        const char* name;
        double lower;
        double upper;
        QStringList enabled;
    } cases[] = {
        {"both ends equal a line", 5000.0, 5000.0, {QStringLiteral("He I")}},
        {"one component of a multiplet is enough", 5895.0, 5896.0, {QStringLiteral("Na I D")}},
        {"several lines",
         4800.0,
         5010.0,
         {QStringLiteral("H-beta"), QStringLiteral("He I"), QStringLiteral("[O III]")}},
        {"lower above upper enables nothing", 7000.0, 4000.0, {}},
        {"empty gap", 5001.0, 5006.0, {}},
    };
    for (const auto& c : cases) {
        auto store = makeStore();
        store->enableLinesInRange(c.lower, c.upper);
        EXPECT_EQ(enabledLabels(*store), c.enabled) << c.name;
    }
    auto store = makeStore();
    store->setLineEnabled(idOf(*store, QStringLiteral("H-alpha")), true);
    store->enableLinesInRange(4861.363, 4861.363);
    EXPECT_EQ(enabledLabels(*store), (QStringList{QStringLiteral("H-alpha"), QStringLiteral("H-beta")}))
        << "lines outside the range keep their flag";
    // Turns off every line, including ones switched on outside any range call.
    store->disableAllLines();
    EXPECT_TRUE(enabledLabels(*store).isEmpty());
}

TEST_F(ChartSettingsStoreTest, SwitchingLinesNeverWritesAFileOrAnnouncesAnything) {
    auto store = makeStore();
    store->addCustomLine(QStringLiteral("Mine"), 7000.0, false);
    ASSERT_TRUE(QFileInfo::exists(customFile()));
    // The file is removed after the one write. Since a write would bring it back, its absence at
    // the end proves none of the calls below wrote the custom lines file.
    ASSERT_TRUE(QFile::remove(customFile())) << "a write would bring the file back";
    const int messagesBefore = m_channelMessages;

    store->setLineEnabled(idOf(*store, QStringLiteral("Mine")), true);
    store->enableLinesInRange(0.0, 10000.0);
    store->disableAllLines();
    store->saveCurrentAsList(QStringLiteral("L"));
    // Saving the list is the only call here that announces; applying, appending, title and axis
    // changes stay in this store.
    const int afterSave = m_channelMessages;
    store->applyAnnotationList(store->annotationLists()[0].id);
    store->appendAnnotationList(store->annotationLists()[0].id);
    store->setCustomChartTitle(QStringLiteral("Title"));
    store->setYAxisLabelOption(YAxisLabelOption::flux);

    EXPECT_FALSE(QFileInfo::exists(customFile()));
    EXPECT_EQ(afterSave, messagesBefore + 1) << "only the list save announces";
    EXPECT_EQ(m_channelMessages, afterSave);
}

// ---- custom lines ----

TEST_F(ChartSettingsStoreTest, AddsTrimmedCustomLinesAndWritesThemCompactly) {
    auto store = makeStore();
    // Padding is trimmed and an exact duplicate is allowed. A blank label and non-finite
    // wavelengths are refused without a write.
    store->addCustomLine(QStringLiteral("  He II \n"), 4685.7, true);
    store->addCustomLine(QStringLiteral("He II"), 4685.7, false);
    store->addCustomLine(QStringLiteral("   "), 1.0, true);
    store->addCustomLine(QStringLiteral("Inf"), std::numeric_limits<double>::infinity(), true);
    store->addCustomLine(QStringLiteral("NaN"), std::numeric_limits<double>::quiet_NaN(), true);
    EXPECT_EQ(describeLines(store->spectralLines()),
              (catalogueLines + QStringList{QStringLiteral("He II@4685.7[on][custom]"),
                                            QStringLiteral("He II@4685.7[custom]")}));
    // The file holds only labels and wavelengths, with no id or enabled flag, written without
    // whitespace.
    EXPECT_EQ(
        readFile(customFile()),
        QByteArray(R"([{"label":"He II","wavelengths":[4685.7]},{"label":"He II","wavelengths":[4685.7]}])"));
    // One announcement per accepted add, two in all, with this store as the sender.
    EXPECT_EQ(m_channelMessages, 2);
    EXPECT_EQ(m_lastSender, store.get());
}

TEST_F(ChartSettingsStoreTest, CustomLineNumbersReadBackAsTheSameDoubles) {
    auto writer = makeStore();
    // Values that test exact round-trips through text: 0.1 + 0.2 needs seventeen digits, 1e-300 is
    // tiny, the long decimal exceeds double precision, and -0.0 differs from 0 only in its sign
    // bit.
    const double values[] = {0.1 + 0.2, 6562.801, 1e-300, 123456789.123456789, -0.0};
    for (const double value : values) {
        writer->addCustomLine(QStringLiteral("n"), value, false);
    }
    auto reader = makeStore();
    ASSERT_EQ(reader->spectralLines().size(), catalogueLines.size() + std::size(values));
    for (std::size_t i = 0; i < std::size(values); ++i) {
        const double read = reader->spectralLines()[catalogueLines.size() + i].wavelengths[0];
        const double written = writer->spectralLines()[catalogueLines.size() + i].wavelengths[0];
        // Bits are compared with what the writer holds rather than the input, since -0 is expected
        // to become +0. The check against the input below still passes, because -0.0 == 0.0.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(written)) << "value " << i;
        EXPECT_EQ(read, values[i]) << "value " << i;
    }
    EXPECT_EQ(lineKey(QStringLiteral("n"), writer->spectralLines().back().wavelengths),
              lineKey(QStringLiteral("n"), reader->spectralLines().back().wavelengths))
        << "-0 is kept as 0, so the line has one key in every window";
}

TEST_F(ChartSettingsStoreTest, RemovesCustomLinesFromTheFileButCatalogueLinesOnlyFromThisWindow) {
    auto store = makeStore();
    store->addCustomLine(QStringLiteral("A"), 7000.0, false);
    store->addCustomLine(QStringLiteral("B"), 7100.0, false);
    store->removeLine(idOf(*store, QStringLiteral("A")));
    // Removing a custom line rewrites the file without it.
    EXPECT_EQ(readFile(customFile()), QByteArray(R"([{"label":"B","wavelengths":[7100]}])"));
    const int messages = m_channelMessages;
    // A catalogue line is removed only from this store's memory, and an unknown id does nothing;
    // neither writes or announces. A new store still has H-beta.
    store->removeLine(idOf(*store, QStringLiteral("H-beta")));
    store->removeLine(QUuid::createUuid());
    EXPECT_EQ(m_channelMessages, messages) << "removing a catalogue line writes nothing";
    EXPECT_EQ(lineWithKey(*store, QStringLiteral("h-beta|4861.363000000")), nullptr);
    auto other = makeStore();
    EXPECT_NE(lineWithKey(*other, QStringLiteral("h-beta|4861.363000000")), nullptr);
}

TEST_F(ChartSettingsStoreTest, DropsInvalidFileRecordsAtTheNextChangeOfCustomLines) {
    // The blank label and the empty wavelength list are dropped at load, so the next write of
    // custom lines leaves them out.
    writeStorageFile(customFile(), R"([{"label":"","wavelengths":[1]},{"label":"Keep","wavelengths":[2]},)"
                                   R"({"label":"NoWave","wavelengths":[]}])");
    auto store = makeStore();
    store->addCustomLine(QStringLiteral("New"), 3.0, false);
    EXPECT_EQ(readFile(customFile()),
              QByteArray(R"([{"label":"Keep","wavelengths":[2]},{"label":"New","wavelengths":[3]}])"));
}

TEST_F(ChartSettingsStoreTest, RestoreDefaultsBringsBackTheCatalogueAndRemovesCustomLinesEverywhere) {
    writeStorageFile(listsFile(), listsJson);
    auto store = makeStore();
    auto other = makeStore();
    store->addCustomLine(QStringLiteral("Mine"), 7000.0, true);
    store->removeLine(idOf(*store, QStringLiteral("H-alpha")));
    store->setLineEnabled(idOf(*store, QStringLiteral("H-beta")), true);
    store->setCustomChartTitle(QStringLiteral("T"));
    // The other store already shows the custom line, so the reset can be seen reaching it.
    ASSERT_EQ(other->spectralLines().size(), catalogueLines.size() + 1);

    store->restoreDefaults();
    EXPECT_EQ(describeLines(store->spectralLines()), catalogueLines) << "all catalogue lines back, all off";
    EXPECT_FALSE(QFileInfo::exists(customFile()));
    EXPECT_EQ(describeLines(other->spectralLines()), catalogueLines)
        << "the other window lost its custom line";
    // Only the lines are reset: lists and the title stay as they were.
    EXPECT_EQ(store->annotationLists().size(), 2U);
    EXPECT_EQ(store->customChartTitle(), QStringLiteral("T"));
    EXPECT_EQ(store->loadErrorMessage(), std::nullopt);

    // A second reset, with no file left to delete, still succeeds without an error.
    store->restoreDefaults();
    EXPECT_EQ(describeLines(store->spectralLines()), catalogueLines) << "no file is success too";
    EXPECT_EQ(store->loadErrorMessage(), std::nullopt);
}

TEST_F(ChartSettingsStoreTest, RestoreDefaultsThatCannotDeleteTheFileChangesNothing) {
    auto store = makeStore();
    store->removeLine(idOf(*store, QStringLiteral("H-alpha")));
    QDir().mkpath(customFile()); // a folder where the file belongs cannot be deleted as a file
    const int messages = m_channelMessages;
    store->restoreDefaults();
    ASSERT_TRUE(store->loadErrorMessage());
    EXPECT_TRUE(
        store->loadErrorMessage()->startsWith(QStringLiteral("Failed to reset custom spectral lines: ")))
        << store->loadErrorMessage()->toStdString();
    // H-alpha stays removed and nothing is announced: a reset that cannot delete the file leaves
    // memory as it was.
    EXPECT_EQ(store->spectralLines().size(), catalogueLines.size() - 1);
    EXPECT_EQ(m_channelMessages, messages);
}

// ---- lists ----

TEST_F(ChartSettingsStoreTest, SavesTheEnabledLinesAsANewSortedList) {
    auto store = makeStore();
    // A name of only whitespace is refused before any file is written.
    EXPECT_EQ(store->saveCurrentAsList(QStringLiteral("  \t ")), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(listsFile()));

    store->setLineEnabled(idOf(*store, QStringLiteral("Na I D")), true);
    store->setLineEnabled(idOf(*store, QStringLiteral("H-alpha")), true);
    const std::optional<QUuid> sodium = store->saveCurrentAsList(QStringLiteral(" Sodium "));
    ASSERT_TRUE(sodium);
    store->disableAllLines();
    const std::optional<QUuid> empty = store->saveCurrentAsList(QStringLiteral("empty"));
    ASSERT_TRUE(empty);
    // "empty" sorts before "Sodium" only when case is ignored: a case-sensitive order would put
    // "S" before "e".
    EXPECT_EQ(listNames(*store), (QStringList{QStringLiteral("empty"), QStringLiteral("Sodium")}));
    // Ids are written in upper case without braces, the name is trimmed, and keys are sorted
    // inside each list. The multiplet key joins its wavelengths with a comma.
    const QByteArray expected =
        "[{\"id\":\"" + empty->toByteArray(QUuid::WithoutBraces).toUpper() +
        R"(","name":"empty","enabledLineKeys":[]},{"id":")" +
        sodium->toByteArray(QUuid::WithoutBraces).toUpper() +
        R"(","name":"Sodium","enabledLineKeys":["h-alpha|6562.801000000","na i d|5889.950000000,5895.924000000"]}])";
    EXPECT_EQ(readFile(listsFile()), expected);
    EXPECT_EQ(m_channelMessages, 2);
}

TEST_F(ChartSettingsStoreTest, SavingUnderAMatchingNameReplacesTheListInPlaceUnderItsId) {
    writeStorageFile(listsFile(), listsJson);
    auto store = makeStore();
    const QUuid zetaId = store->annotationLists()[1].id;
    store->setLineEnabled(idOf(*store, QStringLiteral("H-beta")), true);
    // "  ZÉTA " matches zeta ignoring padding, case and accent. The list keeps zeta's id but takes
    // the new spelling and the current keys, so h-alpha is replaced by h-beta.
    const std::optional<QUuid> replaced = store->saveCurrentAsList(QStringLiteral("  ZÉTA "));
    EXPECT_EQ(replaced, zetaId);
    EXPECT_EQ(listNames(*store), (QStringList{QStringLiteral("Alpha"), QStringLiteral("ZÉTA")}));
    EXPECT_EQ(store->annotationLists()[1].enabledLineKeys,
              QSet<QString>{QStringLiteral("h-beta|4861.363000000")});

    // Renaming in place keeps the position even where the new spelling would sort elsewhere.
    store->saveCurrentAsList(QStringLiteral("alpha"));
    // "alpha" replaced Alpha in place at index 0. "Mid" is new and is placed in sorted order
    // between alpha and ZÉTA.
    store->saveCurrentAsList(QStringLiteral("Mid"));
    EXPECT_EQ(listNames(*store),
              (QStringList{QStringLiteral("alpha"), QStringLiteral("Mid"), QStringLiteral("ZÉTA")}));
}

TEST_F(ChartSettingsStoreTest, AppliesAndAppendsListsByLineKey) {
    writeStorageFile(listsFile(), listsJson);
    auto store = makeStore();
    const QUuid alpha = store->annotationLists()[0].id; // he i, [o iii] and a key without a line
    const QUuid zeta = store->annotationLists()[1].id;  // h-alpha
    store->setLineEnabled(idOf(*store, QStringLiteral("H-beta")), true);

    // Apply switches on exactly the list's lines and switches off H-beta; the key with no line is
    // skipped.
    store->applyAnnotationList(alpha);
    EXPECT_EQ(enabledLabels(*store), (QStringList{QStringLiteral("He I"), QStringLiteral("[O III]")}));
    // Append adds the list's lines and leaves the ones already on.
    store->appendAnnotationList(zeta);
    EXPECT_EQ(enabledLabels(*store),
              (QStringList{QStringLiteral("H-alpha"), QStringLiteral("He I"), QStringLiteral("[O III]")}));
    store->applyAnnotationList(QUuid::createUuid());
    store->appendAnnotationList(QUuid::createUuid());
    EXPECT_EQ(enabledLabels(*store).size(), 3) << "an unknown id changes nothing";

    store->disableAllLines();
    const std::optional<QUuid> none = store->saveCurrentAsList(QStringLiteral("none"));
    // "none" was saved with nothing on, so it holds no keys. Applying it then turns off everything
    // the range call switched on.
    store->enableLinesInRange(0, 1e9);
    store->applyAnnotationList(*none);
    EXPECT_TRUE(enabledLabels(*store).isEmpty()) << "a list without keys switches everything off";
}

TEST_F(ChartSettingsStoreTest, DeletingAListRewritesTheFileEvenForAnUnknownId) {
    auto store = makeStore();
    // Even an unknown id rewrites the file, here as an empty array, and announces once.
    store->deleteAnnotationList(QUuid::createUuid());
    EXPECT_EQ(readFile(listsFile()), QByteArray("[]"));
    EXPECT_EQ(m_channelMessages, 1);

    writeStorageFile(listsFile(), listsJson);
    auto withLists = makeStore();
    withLists->deleteAnnotationList(withLists->annotationLists()[0].id);
    EXPECT_EQ(listNames(*withLists), QStringList{QStringLiteral("zeta")});
    EXPECT_EQ(readFile(listsFile()),
              QByteArray(R"([{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","name":"zeta",)"
                         R"("enabledLineKeys":["h-alpha|6562.801000000"]}])"));
}

// ---- two windows ----

TEST_F(ChartSettingsStoreTest, TwoStoresBehaveAsTwoWindows) {
    auto first = makeStore();
    auto second = makeStore();
    NotificationCounter secondNotified(*second);

    first->addCustomLine(QStringLiteral("Shared"), 7000.0, true);
    // Only the first store's write announces; the second store's reload sends nothing back.
    EXPECT_EQ(m_channelMessages, 1) << "one message, no echo";
    ASSERT_NE(lineWithKey(*second, QStringLiteral("shared|7000.000000000")), nullptr) << "appears at once";
    EXPECT_FALSE(lineWithKey(*second, QStringLiteral("shared|7000.000000000"))->isEnabled)
        << "switched off there";
    EXPECT_GE(secondNotified.lines, 1);

    const QUuid secondSharedId = lineWithKey(*second, QStringLiteral("shared|7000.000000000"))->id;
    second->setLineEnabled(secondSharedId, true);
    // Each store keeps its own flag for the same key, so turning it off in the first leaves the
    // second's on.
    first->setLineEnabled(lineWithKey(*first, QStringLiteral("shared|7000.000000000"))->id, false);
    EXPECT_TRUE(second->isLineEnabled(secondSharedId)) << "flags never cross";

    second->setLineEnabled(idOf(*second, QStringLiteral("H-alpha")), true);
    first->addCustomLine(QStringLiteral("Another"), 7100.0, false);
    EXPECT_EQ(m_channelMessages, 2);
    EXPECT_TRUE(second->isLineEnabled(secondSharedId)) << "a reload keeps this window's entry and flag";
    EXPECT_TRUE(second->isLineEnabled(idOf(*second, QStringLiteral("H-alpha"))))
        << "catalogue flags untouched";
    // New custom lines come after the existing ones in file order.
    EXPECT_EQ(
        describeLines(second->spectralLines()).mid(catalogueLines.size()),
        (QStringList{QStringLiteral("Shared@7000[on][custom]"), QStringLiteral("Another@7100[custom]")}));

    // Removing a custom line in the second store rewrites the file, and the first store drops it
    // too.
    second->removeLine(secondSharedId);
    EXPECT_EQ(m_channelMessages, 3);
    EXPECT_EQ(lineWithKey(*first, QStringLiteral("shared|7000.000000000")), nullptr) << "removed everywhere";

    const std::optional<QUuid> list = first->saveCurrentAsList(QStringLiteral("From first"));
    ASSERT_EQ(second->annotationLists().size(), 1U);
    EXPECT_EQ(second->annotationLists()[0].id, *list);
    second->deleteAnnotationList(*list);
    EXPECT_TRUE(first->annotationLists().empty());
    // Announcements four and five come from the list save and the list delete.
    EXPECT_EQ(m_channelMessages, 5);
    EXPECT_EQ(first->loadErrorMessage(), std::nullopt);
    EXPECT_EQ(second->loadErrorMessage(), std::nullopt);
}

TEST_F(ChartSettingsStoreTest, AReloadKeepsThisWindowsSpellingOfALine) {
    auto first = makeStore();
    auto second = makeStore();
    second->addCustomLine(QStringLiteral("Fe II 4924"), 4923.92, false);
    // The first window spells the same line differently; its entry survives reloads.
    writeStorageFile(customFile(), R"([{"label":"fe ii 4924","wavelengths":[4923.92]}])");
    // The file's record has the same lower-cased key as the entry the first store already holds,
    // so the reload keeps that entry with its label and id.
    first->reloadPersistedState();
    ASSERT_EQ(first->spectralLines().size(), catalogueLines.size() + 1);
    const QUuid id = first->spectralLines().back().id;
    EXPECT_EQ(first->spectralLines().back().label, QStringLiteral("Fe II 4924"));
    first->reloadPersistedState();
    EXPECT_EQ(first->spectralLines().back().id, id);
}

TEST_F(ChartSettingsStoreTest, AReloadReadsTheListsFileAsItIsNow) {
    writeStorageFile(listsFile(), listsJson);
    auto store = makeStore();
    ASSERT_EQ(listNames(*store), (QStringList{QStringLiteral("Alpha"), QStringLiteral("zeta")}));
    const QByteArray renamed = QByteArray(listsJson).replace("\"zeta\"", "\"Beta\"");
    writeFile(listsFile(), renamed);
    store->reloadPersistedState();
    EXPECT_EQ(listNames(*store), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    // A damaged lists file empties the lists and sets an error; a good file on the next reload
    // brings them back.
    writeFile(listsFile(), "[{]");
    store->reloadPersistedState();
    EXPECT_TRUE(store->annotationLists().empty());
    ASSERT_TRUE(store->loadErrorMessage());
    EXPECT_TRUE(store->loadErrorMessage()->startsWith(QStringLiteral("Failed to load annotation lists: ")));
    writeFile(listsFile(), renamed);
    store->reloadPersistedState();
    EXPECT_EQ(listNames(*store), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
}

TEST_F(ChartSettingsStoreTest, ADestroyedStoreIsNeverCalled) {
    auto writer = makeStore();
    auto survivor = makeStore();
    {
        auto closed = makeStore();
        // This store writes and is then destroyed before the next announcement.
        closed->addCustomLine(QStringLiteral("Gone"), 1.0, false);
    }
    // The later add announces to the stores still alive. The survivor shows both lines: the first
    // one written by the store that is gone, and this one.
    writer->addCustomLine(QStringLiteral("Later"), 2.0, false);
    EXPECT_EQ(describeLines(survivor->spectralLines()).mid(catalogueLines.size()),
              (QStringList{QStringLiteral("Gone@1[custom]"), QStringLiteral("Later@2[custom]")}));
}

// ---- snapshots ----

TEST_F(ChartSettingsStoreTest, RestoreTakesTheSnapshotButCustomLinesAndListsFromDisk) {
    auto source = makeStore();
    source->addCustomLine(QStringLiteral("Kept"), 7000.0, true);
    source->addCustomLine(QStringLiteral("Dropped"), 7100.0, true);
    source->setLineEnabled(idOf(*source, QStringLiteral("H-beta")), true);
    source->removeLine(idOf(*source, QStringLiteral("He I")));
    source->setCustomChartTitle(QStringLiteral("Title"));
    source->setYAxisLabelOption(YAxisLabelOption::flux);
    source->saveCurrentAsList(QStringLiteral("Saved"));
    // The snapshot is taken after these changes. The list added to it afterwards exists only in
    // the snapshot, never on disk.
    ChartSettingsSnapshot snapshot = source->makeSnapshot();
    snapshot.annotationLists.push_back(
        AnnotationListEntry{QUuid::createUuid(), QStringLiteral("Only in snapshot"), {}});

    // Dropped leaves the file after the snapshot, so restoring must take custom lines from disk.
    source->removeLine(idOf(*source, QStringLiteral("Dropped")));
    auto target = makeStore();
    // An old message is set so that the restore can be seen clearing it.
    target->setLoadErrorMessage(QStringLiteral("old message"));
    NotificationCounter notified(*target);
    target->restore(snapshot);

    EXPECT_EQ(describeLines(target->spectralLines()),
              (QStringList{QStringLiteral("H-alpha@6562.801"), QStringLiteral("H-beta@4861.363[on]"),
                           QStringLiteral("Na I D@5889.95/5895.924"), QStringLiteral("[O III]@5006.843"),
                           QStringLiteral("Kept@7000[on][custom]")}));
    EXPECT_EQ(target->spectralLines().back().id, snapshot.spectralLines[4].id)
        << "the snapshot's entry is kept";
    // Lists come from disk, so the snapshot-only list is not restored.
    EXPECT_EQ(listNames(*target), QStringList{QStringLiteral("Saved")});
    EXPECT_EQ(target->customChartTitle(), QStringLiteral("Title"));
    EXPECT_EQ(target->yAxisLabelOption(), YAxisLabelOption::flux);
    EXPECT_EQ(target->loadErrorMessage(), std::nullopt);
    EXPECT_EQ(notified.lines, 1);
    EXPECT_EQ(notified.any, 1) << "one notification after the whole restore";

    const int messages = m_channelMessages;
    // A switch retries a pending write after a failure, as a later test shows. No announcement
    // here means the restored lines left nothing pending.
    target->setLineEnabled(idOf(*target, QStringLiteral("Kept")), false);
    EXPECT_EQ(m_channelMessages, messages) << "after a restore the lines match the file";
}

// ---- notifications ----

TEST_F(ChartSettingsStoreTest, NotifiesOncePerOperationAndOnlyForRealChanges) {
    auto store = makeStore();
    NotificationCounter notified(*store);
    // Setting the same value twice notifies once.
    store->setCustomChartTitle(QStringLiteral("A"));
    store->setCustomChartTitle(QStringLiteral("A"));
    EXPECT_EQ(notified.title, 1);
    store->setYAxisLabelOption(YAxisLabelOption::flux);
    store->setYAxisLabelOption(YAxisLabelOption::flux);
    EXPECT_EQ(notified.axis, 1);
    store->setLoadErrorMessage(QStringLiteral("m"));
    store->setLoadErrorMessage(std::nullopt);
    store->setLoadErrorMessage(std::nullopt);
    EXPECT_EQ(notified.message, 2);
    // The general signal is the sum of the others: title 1, axis 1 and message 2 make 4.
    EXPECT_EQ(notified.any, 4);

    store->enableLinesInRange(0.0, 1e9);
    // All five catalogue lines switched in one call raise one notification.
    EXPECT_EQ(notified.lines, 1) << "five lines switched, one notification";
    store->enableLinesInRange(0.0, 1e9);
    EXPECT_EQ(notified.lines, 1) << "nothing changed";
    store->saveCurrentAsList(QStringLiteral("L"));
    // Saving a list notifies about lists, not lines.
    EXPECT_EQ(notified.lists, 1);
    EXPECT_EQ(notified.lines, 1);
    store->addCustomLine(QStringLiteral("x"), 1.0, false);
    EXPECT_EQ(notified.lines, 2);
}

// ---- write failures ----

TEST_F(ChartSettingsStoreTest, AFailedWriteKeepsThePreviousFileAndTheLinesAndIsRetriedAtTheNextChange) {
    auto store = makeStore();
    auto other = makeStore();
    store->addCustomLine(QStringLiteral("First"), 7000.0, false);
    const QByteArray previous = readFile(customFile());
    const int messages = m_channelMessages;
    {
        // Only while this block lasts, the process may not write files larger than the previous
        // size plus 8 bytes, so the rewrite with the long label cannot complete.
        FileSizeLimit limit(static_cast<rlim_t>(previous.size()) + 8);
        store->addCustomLine(QStringLiteral("Second line with a long label to pass the limit"), 7100.0,
                             false);
    }
    ASSERT_TRUE(store->loadErrorMessage());
    EXPECT_TRUE(
        store->loadErrorMessage()->startsWith(QStringLiteral("Failed to save custom spectral lines: ")))
        << store->loadErrorMessage()->toStdString();
    // The old file survives the failed write unchanged.
    EXPECT_EQ(readFile(customFile()), previous) << "the previous file is intact";
    EXPECT_EQ(folderEntries(storage()), QStringList{QStringLiteral("custom-spectral-lines.json")})
        << "no temporary file is left behind";
    EXPECT_EQ(store->spectralLines().size(), catalogueLines.size() + 2) << "the line stays in memory";
    EXPECT_EQ(m_channelMessages, messages) << "nothing is announced";
    // The other store did not hear of the new line, because nothing was announced.
    EXPECT_EQ(other->spectralLines().size(), catalogueLines.size() + 1);

    // Any next change of the lines, even a switch, tries again.
    store->setLineEnabled(idOf(*store, QStringLiteral("First")), true);
    // The retried write succeeds without the limit, announces, and the other store picks up both
    // lines.
    EXPECT_EQ(m_channelMessages, messages + 1);
    EXPECT_EQ(other->spectralLines().size(), catalogueLines.size() + 2);
    EXPECT_TRUE(readFile(customFile()).contains("Second line"));
}

TEST_F(ChartSettingsStoreTest, AListsFileThatCannotBeWrittenKeepsTheListsInMemory) {
    // A folder stands at the lists path, so the load fails and every save of the lists fails.
    QDir().mkpath(listsFile());
    auto store = makeStore();
    ASSERT_TRUE(store->loadErrorMessage()) << "a folder cannot be read as the lists file";
    const std::optional<QUuid> id = store->saveCurrentAsList(QStringLiteral("L"));
    EXPECT_TRUE(id) << "the id is returned although the write failed";
    ASSERT_TRUE(store->loadErrorMessage());
    EXPECT_TRUE(store->loadErrorMessage()->startsWith(QStringLiteral("Failed to save annotation lists: ")))
        << store->loadErrorMessage()->toStdString();
    EXPECT_EQ(listNames(*store), QStringList{QStringLiteral("L")});
    // The failed write announces nothing, but the list stays in memory.
    EXPECT_EQ(m_channelMessages, 0);
    EXPECT_TRUE(QFileInfo(listsFile()).isDir()) << "a folder in the way is never moved or removed";
}

// ---- files that could not be read are kept ----

TEST_F(ChartSettingsStoreTest, AnUnreadableFileIsKeptAsideBeforeItIsReplaced) {
    const struct {
        const char* name;
        QString (ChartSettingsStoreTest::*file)() const;
        QString loadPrefix;
        // Each case names its file through a member function pointer and a change that forces a
        // write of that file.
        void (*change)(ChartSettingsStore&);
    } cases[] = {
        {"custom lines", &ChartSettingsStoreTest::customFile,
         QStringLiteral("Failed to load custom spectral lines: "),
         [](ChartSettingsStore& s) { s.addCustomLine(QStringLiteral("New"), 7000.0, false); }},
        {"lists", &ChartSettingsStoreTest::listsFile, QStringLiteral("Failed to load annotation lists: "),
         [](ChartSettingsStore& s) { s.saveCurrentAsList(QStringLiteral("New")); }},
    };
    for (const auto& c : cases) {
        const QString path = (this->*c.file)();
        const QString name = QFileInfo(path).fileName();
        // Each case starts from an empty folder.
        QDir(storage()).removeRecursively();
        // The JSON stops inside a string, so the file cannot be read.
        const QByteArray damaged = R"([{"label":"Precious","wavelengths":[1,2]},{"label":"cut off)";
        writeStorageFile(path, damaged);

        auto store = makeStore();
        ASSERT_TRUE(store->loadErrorMessage()) << c.name;
        EXPECT_TRUE(store->loadErrorMessage()->startsWith(c.loadPrefix)) << c.name;
        // The change writes the file. The damaged copy is expected to be renamed to
        // "<name>.unreadable-…" first, leaving exactly two entries.
        c.change(*store);

        const QStringList entries = folderEntries(storage());
        ASSERT_EQ(entries.size(), 2) << c.name << ": " << entries.join(u' ').toStdString();
        const QString kept = entries.at(0) == name ? entries.at(1) : entries.at(0);
        EXPECT_TRUE(kept.startsWith(name + QStringLiteral(".unreadable-"))) << kept.toStdString();
        EXPECT_EQ(readFile(storage() + u'/' + kept), damaged) << c.name << ": kept byte for byte";
        EXPECT_TRUE(readFile(path).contains("New")) << c.name << ": then replaced";
        ASSERT_TRUE(store->loadErrorMessage());
        EXPECT_TRUE(store->loadErrorMessage()->startsWith(c.loadPrefix))
            << store->loadErrorMessage()->toStdString();
        // The load message is kept and names the full path of the kept copy.
        EXPECT_TRUE(store->loadErrorMessage()->contains(storage() + u'/' + kept))
            << c.name << ": the message says where it went: " << store->loadErrorMessage()->toStdString();

        // A second damaged file is kept as well; the first one is never overwritten.
        writeStorageFile(path, "second damage");
        auto again = makeStore();
        c.change(*again);
        const QStringList keptFiles = folderEntries(storage()).filter(QStringLiteral(".unreadable-"));
        EXPECT_EQ(keptFiles.size(), 2) << c.name;
        // The first kept copy still holds its bytes after the second damage is kept beside it.
        EXPECT_EQ(readFile(storage() + u'/' + kept), damaged) << c.name;
    }
}

TEST_F(ChartSettingsStoreTest, AFileDamagedWhileRunningIsKeptToo) {
    // The file loads cleanly and is damaged only afterwards by an outside write.
    auto store = makeStore();
    store->addCustomLine(QStringLiteral("A"), 7000.0, false);
    writeFile(customFile(), "not json");
    // The write for B finds the file unreadable and keeps it aside before replacing it.
    store->addCustomLine(QStringLiteral("B"), 7100.0, false);
    const QStringList kept = folderEntries(storage()).filter(QStringLiteral(".unreadable-"));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(readFile(storage() + u'/' + kept.at(0)), QByteArray("not json"));
}

TEST_F(ChartSettingsStoreTest, RestoreDefaultsKeepsAnUnreadableFileInsteadOfDeletingIt) {
    // The custom lines file cannot be read from the start.
    writeStorageFile(customFile(), "[{]");
    auto store = makeStore();
    store->restoreDefaults();
    // The reset moves the unreadable file aside instead of deleting it, and the message names
    // where it went.
    EXPECT_FALSE(QFileInfo::exists(customFile()));
    const QStringList kept = folderEntries(storage()).filter(QStringLiteral(".unreadable-"));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(readFile(storage() + u'/' + kept.at(0)), QByteArray("[{]"));
    ASSERT_TRUE(store->loadErrorMessage());
    EXPECT_TRUE(
        store->loadErrorMessage()->startsWith(QStringLiteral("Failed to load custom spectral lines: ")));
    EXPECT_TRUE(store->loadErrorMessage()->contains(kept.at(0)));
    EXPECT_EQ(describeLines(store->spectralLines()), catalogueLines);
}

} // namespace
