/*
 * Tests SeriesStore: loading files, appending parsed spectra, palette colour rotation, the
 * dataVersion counter with its changed signal, shift bookkeeping, and snapshot and restore.
 * ChangeRecorder records the version and series count at every signal, so each test can check that
 * the store has already applied a change when observers hear of it. SeriesStoreFiles writes a text
 * spectrum, a FITS spectrum and an unreadable file into a fresh temporary folder for each test.
 * Most other tests build their input with parsed, which sends raw samples through finishSpectrum
 * just as a load would produce ParsedData.
 */
#include "data/SeriesStore.h"

#include "io/FitsTestFiles.h"
#include "io/SpectrumFileFixtures.h"
#include "reduction/SpectrumReduction.h"
#include "spectrum/PointId.h"
#include "support/Uuid.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace halvane;

using spectrumfixtures::textSpectrum;
using spectrumfixtures::writeFile;

namespace {

// Records every change notification together with what an observer sees at that moment.
struct ChangeRecorder {
    // The lambda captures this and the store by reference, so a recorder must stay where it was
    // made and must outlive any change signal. Every test keeps it as a local next to its store.
    explicit ChangeRecorder(SeriesStore& store) {
        QObject::connect(&store, &SeriesStore::changed, [this, &store] {
            // Reading the version inside the handler shows whether the store raised it before or
            // after emitting.
            versionsSeen.push_back(store.dataVersion());
            seriesCountsSeen.push_back(store.series().size());
        });
    }
    std::vector<long long> versionsSeen;
    std::vector<std::size_t> seriesCountsSeen;
};

// Turns raw samples into ParsedData with the default bucket and display limits and both optional
// arguments empty. It takes the value without checking, so callers pass only samples that
// finishSpectrum accepts.
ParsedData parsed(std::vector<std::pair<double, double>> samples) {
    PointList points;
    for (const auto& [wavelength, intensity] : samples) {
        points.push_back(DataPoint{wavelength, intensity});
    }
    Result<ParsedData, FITSError> finished = finishSpectrum(std::move(points), std::nullopt, std::nullopt,
                                                            defaultBucketCount, defaultMaxDisplayPoints);
    return std::move(finished).value();
}

// Lists the ids in store order, which lets tests compare order and membership in a single
// expectation.
std::vector<QUuid> idsOf(const SeriesStore& store) {
    std::vector<QUuid> ids;
    for (const SeriesEntry& entry : store.series()) {
        ids.push_back(entry.id);
    }
    return ids;
}

std::vector<SeriesColor> colorsOf(const SeriesStore& store) {
    std::vector<SeriesColor> colors;
    for (const SeriesEntry& entry : store.series()) {
        colors.push_back(entry.color);
    }
    return colors;
}

// Each test gets its own temporary folder, which QTemporaryDir deletes when the fixture is
// destroyed.
class SeriesStoreFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        // The samples are written in descending order. ATextSeriesHasNoTargetObserverOrHeader
        // expects 6561 first, showing the store keeps points ascending.
        m_textPath =
            writeFile(m_folder, QStringLiteral("star.txt"), textSpectrum({{6563.0, 4.0}, {6561.0, 2.0}}));
        // With start 6500 and step -0.5, the three values sit at 6500, 6499.5 and 6499. Sorted,
        // they become intensities 2, 1, 3, which LoadingAFitsFile checks. OBJNAME carries quotes,
        // trailing blanks and a comment, which the target name must lose.
        m_fitsPath =
            writeFile(m_folder, QStringLiteral("star.fits"),
                      fitstest::spectrumFile(-64, {3.0, 1.0, 2.0},
                                             {fitstest::valueCard("CRVAL1", "6500"),
                                              fitstest::valueCard("CDELT1", "-0.5"),
                                              fitstest::valueCard("OBJNAME", "'HD 12345  ' / the target"),
                                              fitstest::valueCard("OBSERVER", "'A. Observer'")}));
        // This content has no END card, so loading it gives the first error case in
        // AFailedLoadChangesNothingAndUsesNoColor.
        m_brokenPath = writeFile(m_folder, QStringLiteral("broken.fits"), QByteArray("not a FITS file"));
        // Stops early if any file could not be written, so later failures are not blamed on the
        // store.
        ASSERT_FALSE(m_textPath.isEmpty());
        ASSERT_FALSE(m_fitsPath.isEmpty());
        ASSERT_FALSE(m_brokenPath.isEmpty());
    }

    QTemporaryDir m_folder;
    QString m_textPath;
    QString m_fitsPath;
    QString m_brokenPath;
};

} // namespace

TEST_F(SeriesStoreFiles, LoadingAFitsFileAppendsASeriesBuiltFromIt) {
    SeriesStore store;
    ChangeRecorder recorder(store);

    const Result<QUuid, SpectrumLoadError> loaded = store.loadSeries(m_fitsPath);

    ASSERT_TRUE(loaded.hasValue()) << loaded.error().description().toStdString();
    ASSERT_EQ(store.series().size(), 1U);
    const SeriesEntry& entry = store.series().front();
    EXPECT_EQ(entry.id, *loaded);
    EXPECT_FALSE(entry.id.isNull());
    EXPECT_EQ(entry.name, QStringLiteral("star.fits"));
    // The store keeps the absolute form of the path, whatever form was passed in.
    EXPECT_EQ(entry.sourceFilePath, QFileInfo(m_fitsPath).absoluteFilePath());
    EXPECT_EQ(entry.targetName, QStringLiteral("HD 12345"));
    EXPECT_EQ(entry.observerName, QStringLiteral("A. Observer"));
    ASSERT_TRUE(entry.headerText.has_value());
    // The header text keeps its cards as lines, ending with the END card.
    EXPECT_TRUE(entry.headerText->endsWith(QStringLiteral("\nEND")));
    // CDELT1 < 0 gives descending wavelengths in the file; the series holds them ascending.
    ASSERT_EQ(entry.points->size(), 3U);
    EXPECT_EQ(entry.points->front().wavelength, 6499.0);
    EXPECT_EQ(entry.points->front().intensity, 2.0);
    EXPECT_EQ(entry.points->back().wavelength, 6500.0);
    EXPECT_EQ(entry.displayPoints->size(), 3U);
    EXPECT_EQ(entry.range, (SeriesRange{6499.0, 6500.0, 1.0, 3.0}));
    ASSERT_NE(entry.buckets, nullptr);
    // One bucket is made per defaultBucketCount, the same count parsed uses.
    EXPECT_EQ(entry.buckets->size(), std::size_t(defaultBucketCount));
    EXPECT_TRUE(entry.isVisible);
    // The first series in an empty store takes the first palette colour. Shifts start at 0 and the
    // scale at 1.
    EXPECT_EQ(entry.color, SeriesColor::named(PaletteColor::blue));
    EXPECT_EQ(entry.normalizationScale, 1.0);
    EXPECT_EQ(entry.xShift, 0.0);
    EXPECT_EQ(entry.yShift, 0.0);
    EXPECT_EQ(store.dataVersion(), 1);
    EXPECT_EQ(store.colorIndex(), 1);
    // One load is one version step and one notification. At that moment the observer already sees
    // the new series.
    EXPECT_EQ(recorder.versionsSeen, std::vector<long long>{1});
    EXPECT_EQ(recorder.seriesCountsSeen, std::vector<std::size_t>{1});
}

TEST_F(SeriesStoreFiles, ATextSeriesHasNoTargetObserverOrHeader) {
    SeriesStore store;
    ASSERT_TRUE(store.loadSeries(m_textPath).hasValue());
    const SeriesEntry& entry = store.series().front();
    EXPECT_EQ(entry.name, QStringLiteral("star.txt"));
    EXPECT_FALSE(entry.targetName.has_value());
    EXPECT_FALSE(entry.observerName.has_value());
    EXPECT_FALSE(entry.headerText.has_value());
    EXPECT_EQ(entry.points->front().wavelength, 6561.0);
}

// Digests are compared as hex so a mismatch prints readably. Index 0 is the FITS file because it
// was loaded first.
TEST_F(SeriesStoreFiles, EachSeriesKeepsTheDigestOfTheFileItWasReadFrom) {
    SeriesStore store;
    ASSERT_TRUE(store.loadSeries(m_fitsPath).hasValue());
    ASSERT_TRUE(store.loadSeries(m_textPath).hasValue());
    const QString paths[] = {m_fitsPath, m_textPath};
    for (std::size_t index = 0; index < 2; ++index) {
        QFile file(paths[index]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(store.series()[index].sourceFileSha256.toHex(),
                  QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
    }
}

// Loads are not deduplicated: the same file twice gives two series with equal names, distinct ids
// and successive colours.
TEST_F(SeriesStoreFiles, LoadingTheSameFileTwiceGivesTwoSeriesInTheNextColors) {
    SeriesStore store;
    ASSERT_TRUE(store.loadSeries(m_textPath).hasValue());
    ASSERT_TRUE(store.loadSeries(m_textPath).hasValue());
    ASSERT_EQ(store.series().size(), 2U);
    EXPECT_EQ(store.series()[0].name, store.series()[1].name);
    EXPECT_NE(store.series()[0].id, store.series()[1].id);
    EXPECT_EQ(colorsOf(store), (std::vector<SeriesColor>{SeriesColor::named(PaletteColor::blue),
                                                         SeriesColor::named(PaletteColor::red)}));
    // Each load reads the file afresh, so its points get ids of their own.
    EXPECT_NE(derivedPointId(store.series()[0].pointIdBase, 0),
              derivedPointId(store.series()[1].pointIdBase, 0));
}

// The palette has eleven entries, so the twelfth load wraps back to blue. colorIndex still reads
// 12, so it counts loads rather than positions in the palette.
TEST_F(SeriesStoreFiles, TwelveLoadsRunThroughThePaletteAndStartOver) {
    SeriesStore store;
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(store.loadSeries(m_textPath).hasValue());
    }
    const std::vector<PaletteColor> expectedNames{
        PaletteColor::blue,   PaletteColor::red,  PaletteColor::green,  PaletteColor::orange,
        PaletteColor::pink,   PaletteColor::teal, PaletteColor::brown,  PaletteColor::cyan,
        PaletteColor::indigo, PaletteColor::mint, PaletteColor::yellow, PaletteColor::blue};
    const std::vector<SeriesColor> colors = colorsOf(store);
    ASSERT_EQ(colors.size(), expectedNames.size());
    for (std::size_t i = 0; i < colors.size(); ++i) {
        EXPECT_EQ(colors[i], SeriesColor::named(expectedNames[i])) << "series " << i;
    }
    EXPECT_EQ(store.colorIndex(), 12);
    EXPECT_EQ(store.dataVersion(), 12);
}

// Both a malformed file and a missing file must leave ids, version and colour index untouched and
// emit nothing. The next successful load then takes red, the colour after blue, showing the
// failures used no colour.
TEST_F(SeriesStoreFiles, AFailedLoadChangesNothingAndUsesNoColor) {
    SeriesStore store;
    ASSERT_TRUE(store.loadSeries(m_textPath).hasValue());
    const std::vector<QUuid> idsBefore = idsOf(store);
    ChangeRecorder recorder(store);

    struct Case {
        QString path;
        QString expectedDescription;
    };
    const Case cases[] = {
        {m_brokenPath, QStringLiteral("FITS header missing END card.")},
        {m_folder.filePath(QStringLiteral("gone.txt")),
         QStringLiteral("The file \u201Cgone.txt\u201D could not be read: No such file or directory.")},
    };
    for (const Case& c : cases) {
        const Result<QUuid, SpectrumLoadError> loaded = store.loadSeries(c.path);
        ASSERT_FALSE(loaded.hasValue()) << c.path.toStdString();
        EXPECT_EQ(loaded.error().description(), c.expectedDescription);
        EXPECT_EQ(idsOf(store), idsBefore);
        EXPECT_EQ(store.dataVersion(), 1);
        EXPECT_EQ(store.colorIndex(), 1);
    }
    EXPECT_TRUE(recorder.versionsSeen.empty());

    ASSERT_TRUE(store.loadSeries(m_fitsPath).hasValue());
    EXPECT_EQ(store.series().back().color, SeriesColor::named(PaletteColor::red));
}

// Removing some series keeps the rotation going: index 3 gives orange. Only emptying the store
// resets the index to 0.
TEST_F(SeriesStoreFiles, OnlyEmptyingTheStoreRestartsTheColorRotation) {
    SeriesStore store;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(store.loadSeries(m_textPath).hasValue());
    }
    const std::vector<QUuid> ids = idsOf(store);

    store.removeSeries({ids[0], ids[2]});
    EXPECT_EQ(store.colorIndex(), 3);
    ASSERT_TRUE(store.loadSeries(m_textPath).hasValue());
    EXPECT_EQ(store.series().back().color, SeriesColor::named(PaletteColor::orange));

    // ids[1] and the newest series are the last two left, so this removal empties the store.
    store.removeSeries({ids[1], store.series().back().id});
    EXPECT_TRUE(store.series().empty());
    EXPECT_EQ(store.colorIndex(), 0);
    ASSERT_TRUE(store.loadSeries(m_textPath).hasValue());
    EXPECT_EQ(store.series().back().color, SeriesColor::named(PaletteColor::blue));
}

// Each case runs on a fresh store holding three series at version 3 and states how far the version
// must grow. Empty id sets leave it alone, while unknown ids in remove, colour and shift calls
// still cost one step. setVisibility on an unknown id costs nothing, yet re-setting the current
// value costs one.
TEST(SeriesStore, EveryOperationFollowsItsVersionRule) {
    const QUuid unknown = makeRandomUuid();
    struct Case {
        const char* label;
        std::function<void(SeriesStore&, const std::vector<QUuid>&)> operation;
        long long expectedVersionGrowth;
        std::function<void(const SeriesStore&, const std::vector<QUuid>&)> check;
    };
    // The default check only confirms that all three series are still there.
    const auto nothingElse = [](const SeriesStore& store, const std::vector<QUuid>&) {
        EXPECT_EQ(store.series().size(), 3U);
    };
    const Case cases[] = {
        {"remove: empty set", [](SeriesStore& s, const auto&) { s.removeSeries({}); }, 0, nothingElse},
        {"remove: unknown id", [&](SeriesStore& s, const auto&) { s.removeSeries({unknown}); }, 1,
         nothingElse},
        {"remove: middle series keeps the order of the others",
         [](SeriesStore& s, const auto& ids) { s.removeSeries({ids[1]}); }, 1,
         [](const SeriesStore& s, const auto& ids) {
             EXPECT_EQ(idsOf(s), (std::vector<QUuid>{ids[0], ids[2]}));
             EXPECT_EQ(s.colorIndex(), 3);
         }},
        {"visibility: unknown id", [&](SeriesStore& s, const auto&) { s.setVisibility(unknown, false); }, 0,
         nothingElse},
        {"visibility: unchanged value still counts",
         [](SeriesStore& s, const auto& ids) { s.setVisibility(ids[0], true); }, 1,
         [](const SeriesStore& s, const auto&) { EXPECT_TRUE(s.series()[0].isVisible); }},
        {"visibility: hides only that series",
         [](SeriesStore& s, const auto& ids) { s.setVisibility(ids[1], false); }, 1,
         [](const SeriesStore& s, const auto&) {
             EXPECT_TRUE(s.series()[0].isVisible);
             EXPECT_FALSE(s.series()[1].isVisible);
             EXPECT_TRUE(s.series()[2].isVisible);
         }},
        {"colour: empty set", [](SeriesStore& s, const auto&) { s.setColor({}, SeriesColor::rgb(0x112233)); },
         0, nothingElse},
        {"colour: unknown id",
         [&](SeriesStore& s, const auto&) { s.setColor({unknown}, SeriesColor::rgb(0x112233)); }, 1,
         [](const SeriesStore& s, const auto&) {
             EXPECT_EQ(s.series()[0].color, SeriesColor::named(PaletteColor::blue));
         }},
        {"colour: the matching series",
         [](SeriesStore& s, const auto& ids) {
             s.setColor({ids[0], ids[2]}, SeriesColor::rgb(0x112233));
         },
         1,
         [](const SeriesStore& s, const auto&) {
             EXPECT_EQ(s.series()[0].color, SeriesColor::rgb(0x112233));
             EXPECT_EQ(s.series()[1].color, SeriesColor::named(PaletteColor::red));
             EXPECT_EQ(s.series()[2].color, SeriesColor::rgb(0x112233));
         }},
        {"shifts: empty set", [](SeriesStore& s, const auto&) { s.setShifts({}, 1.0, 2.0); }, 0, nothingElse},
        {"shifts: unknown ids still count",
         [&](SeriesStore& s, const auto&) { s.setShifts({unknown}, 1.0, 2.0); }, 1,
         [](const SeriesStore& s, const auto&) { EXPECT_EQ(s.series()[0].xShift, 0.0); }},
        {"shifts: both shifts of the matching series",
         [](SeriesStore& s, const auto& ids) { s.setShifts({ids[1]}, 5.5, -2.0); }, 1,
         [](const SeriesStore& s, const auto&) {
             EXPECT_EQ(s.series()[1].xShift, 5.5);
             EXPECT_EQ(s.series()[1].yShift, -2.0);
             EXPECT_EQ(s.series()[0].xShift, 0.0);
             EXPECT_EQ(s.series()[2].yShift, 0.0);
         }},
        {"reset shifts keeps every scale",
         [](SeriesStore& s, const auto& ids) {
             ASSERT_TRUE(s.normalise(Interval{6561.0, 6563.0}).hasValue());
             s.setShifts({ids[0], ids[2]}, 3.0, 4.0);
             s.resetShifts();
         },
         3,
         [](const SeriesStore& s, const auto&) {
             for (const SeriesEntry& entry : s.series()) {
                 EXPECT_EQ(entry.xShift, 0.0);
                 EXPECT_EQ(entry.yShift, 0.0);
             }
             EXPECT_EQ(s.series()[1].normalizationScale, 0.5);
         }},
        {"restore shifts: empty map still counts", [](SeriesStore& s, const auto&) { s.restoreShifts({}); },
         1, nothingElse},
        {"restore shifts: only the series in the map",
         [&](SeriesStore& s, const auto& ids) {
             s.setShifts({ids[0], ids[1], ids[2]}, 1.0, 1.0);
             s.restoreShifts({{ids[2], SeriesShifts{7.0, 8.0}}, {unknown, SeriesShifts{9.0, 9.0}}});
         },
         2,
         [](const SeriesStore& s, const auto&) {
             EXPECT_EQ(s.series()[0].xShift, 1.0);
             EXPECT_EQ(s.series()[2].xShift, 7.0);
             EXPECT_EQ(s.series()[2].yShift, 8.0);
         }},
        {"clear all empties and restarts the rotation", [](SeriesStore& s, const auto&) { s.clearAll(); }, 1,
         [](const SeriesStore& s, const auto&) {
             EXPECT_TRUE(s.series().empty());
             EXPECT_EQ(s.colorIndex(), 0);
         }},
        {"a failed normalisation",
         [](SeriesStore& s, const auto&) {
             EXPECT_FALSE(s.normalise(Interval{100.0, 200.0}).hasValue());
         },
         0, nothingElse},
    };

    // A fresh store per case keeps the cases independent, and SCOPED_TRACE tags each failure with
    // its case label.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SeriesStore store;
        store.appendSeries(parsed({{6561.0, 2.0}, {6563.0, 2.0}}), QStringLiteral("/data/a.txt"));
        store.appendSeries(parsed({{6561.0, 4.0}, {6563.0, 4.0}}), QStringLiteral("/data/b.txt"));
        store.appendSeries(parsed({{6561.0, 1.0}, {6563.0, 3.0}}), QStringLiteral("/data/c.txt"));
        const std::vector<QUuid> ids = idsOf(store);
        ChangeRecorder recorder(store);

        c.operation(store, ids);

        // The three appends account for the base of 3.
        EXPECT_EQ(store.dataVersion(), 3 + c.expectedVersionGrowth);
        // Exactly one notification per version step.
        EXPECT_EQ(recorder.versionsSeen.size(), std::size_t(c.expectedVersionGrowth));
        if (!recorder.versionsSeen.empty()) {
            // The last version seen by the observer must equal the final version, so the store
            // raised the counter before notifying.
            EXPECT_EQ(recorder.versionsSeen.back(), store.dataVersion()) << "notified before the change";
        }
        c.check(store, ids);
    }
}

// Normalising an empty store succeeds without a version step. resetShifts and removing an unknown
// id each still take a step and notify, even with no series.
TEST(SeriesStore, OperationsOnAnEmptyStore) {
    SeriesStore store;
    ChangeRecorder recorder(store);
    EXPECT_TRUE(store.normalise(Interval{1.0, 2.0}).hasValue());
    EXPECT_EQ(store.dataVersion(), 0);
    store.resetShifts();
    EXPECT_EQ(store.dataVersion(), 1);
    store.removeSeries({makeRandomUuid()});
    EXPECT_EQ(store.dataVersion(), 2);
    EXPECT_TRUE(store.shiftsByID().isEmpty());
    EXPECT_EQ(recorder.versionsSeen, (std::vector<long long>{1, 2}));
}

// Series that were never shifted appear with zero shifts, so the map has one entry per series.
TEST(SeriesStore, ShiftsByIdHoldsEverySeries) {
    SeriesStore store;
    const QUuid a = store.appendSeries(parsed({{1.0, 1.0}}), QStringLiteral("a.txt"));
    const QUuid b = store.appendSeries(parsed({{1.0, 1.0}}), QStringLiteral("b.txt"));
    store.setShifts({b}, -1.5, 2.5);
    const QHash<QUuid, SeriesShifts> shifts = store.shiftsByID();
    EXPECT_EQ(shifts.size(), 2);
    EXPECT_EQ(shifts.value(a), (SeriesShifts{0.0, 0.0}));
    EXPECT_EQ(shifts.value(b), (SeriesShifts{-1.5, 2.5}));
}

// The snapshot records version 3 (two appends and one setShifts) and colour index 2.
TEST(SeriesStore, ARestoredStoreContinuesFromTheSnapshot) {
    SeriesStore original;
    original.appendSeries(parsed({{1.0, 1.0}, {2.0, 3.0}}), QStringLiteral("a.txt"));
    original.appendSeries(parsed({{1.0, 2.0}, {2.0, 2.0}}), QStringLiteral("b.txt"));
    original.setShifts({original.series()[1].id}, 0.5, 1.5);
    const SeriesStoreSnapshot snapshot = original.snapshot();
    EXPECT_EQ(snapshot.dataVersion, 3);
    EXPECT_EQ(snapshot.colorIndex, 2);

    // Later changes to the original do not reach the copy.
    original.clearAll();
    ASSERT_EQ(snapshot.series.size(), 2U);
    EXPECT_EQ(snapshot.series[1].xShift, 0.5);

    // The copy starts at version 4, with four other series.
    SeriesStore copy;
    copy.appendSeries(parsed({{5.0, 5.0}}), QStringLiteral("z.txt"));
    copy.appendSeries(parsed({{5.0, 5.0}}), QStringLiteral("y.txt"));
    copy.appendSeries(parsed({{5.0, 5.0}}), QStringLiteral("x.txt"));
    copy.appendSeries(parsed({{5.0, 5.0}}), QStringLiteral("w.txt"));
    ChangeRecorder recorder(copy);
    // Restoring replaces all four series and sets the version back to the snapshot's 3, with a
    // single notification.
    copy.restore(snapshot);

    EXPECT_EQ(recorder.versionsSeen, std::vector<long long>{3});
    ASSERT_EQ(copy.series().size(), 2U);
    EXPECT_EQ(copy.series()[0].id, snapshot.series[0].id);
    EXPECT_EQ(copy.series()[1].id, snapshot.series[1].id);
    EXPECT_EQ(copy.series()[1].yShift, 1.5);
    EXPECT_EQ(copy.series()[0].points, snapshot.series[0].points) << "samples are shared, not copied";
    EXPECT_EQ(copy.dataVersion(), 3);
    EXPECT_EQ(copy.colorIndex(), 2);

    // Continuing from colour index 2 gives green, and the version steps from the restored 3 to 4.
    copy.appendSeries(parsed({{1.0, 1.0}}), QStringLiteral("c.txt"));
    EXPECT_EQ(copy.series().back().color, SeriesColor::named(PaletteColor::green));
    EXPECT_EQ(copy.dataVersion(), 4);
}

// For two samples, the full and display lists are one shared list. For 4000 varying samples, all
// points are kept while the display list holds at most 3000.
TEST(SeriesStore, SmallSpectraShareOneListForPointsAndDisplayPoints) {
    SeriesStore store;
    store.appendSeries(parsed({{1.0, 1.0}, {2.0, 2.0}}), QStringLiteral("a.txt"));
    EXPECT_EQ(store.series()[0].points, store.series()[0].displayPoints);

    std::vector<std::pair<double, double>> many;
    for (int i = 0; i < 4000; ++i) {
        many.emplace_back(i, i % 7);
    }
    store.appendSeries(parsed(many), QStringLiteral("b.txt"));
    EXPECT_EQ(store.series()[1].points->size(), 4000U);
    EXPECT_LE(store.series()[1].displayPoints->size(), 3000U);
}
