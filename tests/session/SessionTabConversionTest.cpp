// A window's snapshot as a session tab and back: paths relative to the session's folder, hashes,
// enabled lines by key, and the saved state given to freshly read series.

#include "SessionSamples.h"

#include "session/SessionTabConversion.h"

#include "annotations/LineKey.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace halvane {
namespace {

using namespace sessiontest;

// Builds a series as a fresh read would: the given id, the file name as its name, two fixed points
// shared by points and displayPoints, and other fields at their defaults.
SeriesEntry seriesReadFrom(const QString& path, QUuid id) {
    SeriesEntry entry;
    entry.id = id;
    entry.name = QFileInfo(path).fileName();
    entry.sourceFilePath = path;
    entry.points = std::make_shared<const PointList>(PointList{{5000.0, 1.0}, {5001.0, 2.0}});
    entry.displayPoints = entry.points;
    return entry;
}

// Each call makes a random id, so tests can tell from ids which line entry was kept.
SpectralLineEntry line(const char* label, std::vector<double> wavelengths, bool isEnabled) {
    SpectralLineEntry entry;
    entry.id = QUuid::createUuid();
    entry.label = QString::fromUtf8(label);
    entry.wavelengths = std::move(wavelengths);
    entry.isEnabled = isEnabled;
    return entry;
}

// A window as the user left it: two series (one beside the session, one elsewhere, one without a
// file), lines, a velocity plot and measurements.
PlotWindowSnapshot windowSnapshot(const QString& sessionFolder) {
    // Axis mode, overlays and measurements are copied from velocityTab, so the window holds known
    // saved values.
    const SessionTab saved = velocityTab();
    PlotWindowSnapshot snapshot;
    SeriesEntry beside = seriesReadFrom(sessionFolder + QStringLiteral("/data/\u00e9t\u00e9 1.txt"),
                                        uuid("{aaaaaaaa-0000-4000-8000-000000000001}"));
    beside.sourceFileSha256 = sampleSha256();
    beside.color = SeriesColor::rgb(0x336699);
    beside.isVisible = false;
    beside.normalizationScale = 2.5;
    beside.xShift = -0.125;
    beside.yShift = 3.0;
    SeriesEntry elsewhere =
        seriesReadFrom(QStringLiteral("/elsewhere/b.fits"), uuid("{aaaaaaaa-0000-4000-8000-000000000002}"));
    elsewhere.color = SeriesColor::named(PaletteColor::teal);
    SeriesEntry withoutFile = seriesReadFrom(QString(), uuid("{aaaaaaaa-0000-4000-8000-000000000003}"));
    // seriesReadFrom always sets a path, so it is reset here to give a series with no file.
    withoutFile.sourceFilePath.reset();
    snapshot.series.series = {beside, elsewhere, withoutFile};
    snapshot.series.colorIndex = 7;
    // A nonzero data version; on opening, the tests expect 1 with series read and 0 with none.
    snapshot.series.dataVersion = 42;
    // Na D's wavelengths are out of order and H beta is off, so the saved keys must sort the
    // wavelengths and leave disabled lines out.
    snapshot.chartSettings.spectralLines = {line("H\u03b1", {6562.801}, true),
                                            line("Na D", {5895.924, 5889.95}, true),
                                            line("H\u03b2", {4861.363}, false), line("Mg b", {5167.3}, true)};
    snapshot.chartSettings.customChartTitle = QStringLiteral("Night 3");
    snapshot.chartSettings.yAxisLabelOption = YAxisLabelOption::flux;
    snapshot.isSeriesSidebarPresented = false;
    snapshot.zoomDomain = Interval{6500.0, 6600.0};
    snapshot.yZoomDomain = Interval{-1.0, 5.0};
    snapshot.xAxisMode = saved.xAxisMode;
    snapshot.velocityOverlays = saved.velocityOverlays;
    snapshot.normaliseVelocityOverlays = false;
    snapshot.velocityOverlayYShift = 0.5;
    snapshot.measurements = saved.measurements;
    return snapshot;
}

TEST(SessionTabConversion, SavesPathsHashesLinesAndTheWindowState) {
    const QString folder = QStringLiteral("/home/ada/project");
    const PlotWindowSnapshot snapshot = windowSnapshot(folder);
    // Paths are worked out from the text alone here, since none of these files exist.
    const SessionTab tab = sessionTabOfSnapshot(snapshot, QDir(folder));

    ASSERT_EQ(tab.series.size(), 3u);
    EXPECT_EQ(tab.series[0].absolutePath, folder + QStringLiteral("/data/\u00e9t\u00e9 1.txt"));
    EXPECT_EQ(tab.series[0].relativePath, QStringLiteral("data/\u00e9t\u00e9 1.txt"));
    EXPECT_EQ(tab.series[0].sha256, sampleSha256());
    EXPECT_EQ(tab.series[1].absolutePath, QStringLiteral("/elsewhere/b.fits"));
    // The session folder is three levels below the root, so the relative path climbs three times
    // before it goes down to /elsewhere/b.fits.
    EXPECT_EQ(tab.series[1].relativePath, QStringLiteral("../../../elsewhere/b.fits"));
    // The elsewhere series has no sourceFileSha256, so no hash is saved.
    EXPECT_TRUE(tab.series[1].sha256.isEmpty());
    EXPECT_TRUE(tab.series[2].absolutePath.isEmpty());
    EXPECT_TRUE(tab.series[2].relativePath.isEmpty());
    for (std::size_t i = 0; i < tab.series.size(); ++i) {
        const SeriesEntry& entry = snapshot.series.series[i];
        EXPECT_EQ(tab.series[i].id, entry.id);
        EXPECT_EQ(tab.series[i].color, entry.color);
        EXPECT_EQ(tab.series[i].isVisible, entry.isVisible);
        EXPECT_EQ(tab.series[i].normalizationScale, entry.normalizationScale);
        EXPECT_EQ(tab.series[i].xShift, entry.xShift);
        EXPECT_EQ(tab.series[i].yShift, entry.yShift);
    }
    // Only enabled lines appear, in sorted key order: H alpha, then Mg b, then Na D with its
    // wavelengths in ascending order.
    EXPECT_EQ(tab.enabledLineKeys,
              QStringList({lineKey(QStringLiteral("H\u03b1"), std::vector{6562.801}),
                           lineKey(QStringLiteral("Mg b"), std::vector{5167.3}),
                           lineKey(QStringLiteral("Na D"), std::vector{5889.95, 5895.924})}));
    EXPECT_EQ(tab.colorIndex, 7);
    EXPECT_EQ(tab.customChartTitle, QStringLiteral("Night 3"));
    EXPECT_EQ(tab.yAxisLabelOption, YAxisLabelOption::flux);
    EXPECT_FALSE(tab.isSeriesSidebarPresented);
    EXPECT_EQ(tab.zoomDomain, snapshot.zoomDomain);
    EXPECT_EQ(tab.yZoomDomain, snapshot.yZoomDomain);
    EXPECT_EQ(tab.xAxisMode, snapshot.xAxisMode);
    EXPECT_EQ(tab.velocityOverlays, snapshot.velocityOverlays);
    EXPECT_FALSE(tab.normaliseVelocityOverlays);
    EXPECT_EQ(tab.velocityOverlayYShift, 0.5);
    EXPECT_EQ(tab.measurements, snapshot.measurements);
}

TEST(SessionTabConversion, OpensTheSavedStateOnFreshlyReadSeries) {
    const QString folder = QStringLiteral("/home/ada/project");
    const PlotWindowSnapshot saved = windowSnapshot(folder);
    const SessionTab tab = sessionTabOfSnapshot(saved, QDir(folder));
    // Read again: new ids, default colours and no shifts; the second file is gone.
    const std::vector<std::optional<SeriesEntry>> loaded = {
        seriesReadFrom(*saved.series.series[0].sourceFilePath, QUuid::createUuid()), std::nullopt,
        seriesReadFrom(QStringLiteral("/somewhere/c.txt"), QUuid::createUuid())};
    const std::vector<SpectralLineEntry> windowLines = {line("H\u03b2", {4861.363}, true),
                                                        line("Na D", {5889.95, 5895.924}, false),
                                                        line("H\u03b1", {6562.801}, false)};

    const PlotWindowSnapshot opened = snapshotOfSessionTab(tab, loaded, windowLines);

    ASSERT_EQ(opened.series.series.size(), 2u);
    // The unread second series is dropped, so opened index 1 takes the saved state of saved index
    // 2.
    for (const auto& [openedIndex, savedIndex] : {std::pair{0, 0}, std::pair{1, 2}}) {
        const SeriesEntry& entry = opened.series.series[openedIndex];
        const SeriesEntry& before = saved.series.series[savedIndex];
        EXPECT_EQ(entry.id, before.id);
        EXPECT_EQ(entry.color, before.color);
        EXPECT_EQ(entry.isVisible, before.isVisible);
        EXPECT_EQ(entry.normalizationScale, before.normalizationScale);
        EXPECT_EQ(entry.xShift, before.xShift);
        EXPECT_EQ(entry.yShift, before.yShift);
        // The samples and the file are the ones just read.
        EXPECT_EQ(entry.points, loaded[savedIndex]->points);
        EXPECT_EQ(entry.sourceFilePath, loaded[savedIndex]->sourceFilePath);
    }
    EXPECT_EQ(opened.series.colorIndex, 7);
    EXPECT_EQ(opened.series.dataVersion, 1);
    // The lines come from the window, not from the session: Mg b is saved as enabled but is not
    // added, and each window line is on only if its key was saved.
    ASSERT_EQ(opened.chartSettings.spectralLines.size(), 3u);
    EXPECT_FALSE(opened.chartSettings.spectralLines[0].isEnabled) << "H beta was off when saved";
    EXPECT_TRUE(opened.chartSettings.spectralLines[1].isEnabled);
    EXPECT_TRUE(opened.chartSettings.spectralLines[2].isEnabled);
    // The window's line entries are kept, ids included; only isEnabled changes.
    EXPECT_EQ(opened.chartSettings.spectralLines[1].id, windowLines[1].id);
    EXPECT_EQ(opened.chartSettings.customChartTitle, QStringLiteral("Night 3"));
    EXPECT_EQ(opened.chartSettings.yAxisLabelOption, YAxisLabelOption::flux);
    EXPECT_EQ(opened.isSeriesSidebarPresented, saved.isSeriesSidebarPresented);
    EXPECT_EQ(opened.zoomDomain, saved.zoomDomain);
    EXPECT_EQ(opened.yZoomDomain, saved.yZoomDomain);
    EXPECT_EQ(opened.xAxisMode, saved.xAxisMode);
    EXPECT_EQ(opened.velocityOverlays, saved.velocityOverlays);
    EXPECT_EQ(opened.normaliseVelocityOverlays, saved.normaliseVelocityOverlays);
    EXPECT_EQ(opened.velocityOverlayYShift, saved.velocityOverlayYShift);
    EXPECT_EQ(opened.measurements, saved.measurements) << "rows of the missing series stay";
}

TEST(SessionTabConversion, OpensWithNoSeriesWhenNoneCouldBeRead) {
    const SessionTab tab = velocityTab();
    const PlotWindowSnapshot opened = snapshotOfSessionTab(tab, {});
    EXPECT_TRUE(opened.series.series.empty());
    // With no series read, dataVersion is 0 rather than the 1 seen above.
    EXPECT_EQ(opened.series.dataVersion, 0);
    EXPECT_EQ(opened.measurements, tab.measurements);
}

bool writeFile(const QString& path) {
    // Makes the parent folders first; the result is false if open or write fails, so callers
    // assert on it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("5000 1\n5001 2\n") > 0;
}

TEST(SessionTabConversion, FindsTheFileOfAMovedFolderBesideTheSessionFirst) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString project = root.filePath(QStringLiteral("project \u00e9"));
    ASSERT_TRUE(writeFile(project + QStringLiteral("/data/a.txt")));
    PlotWindowSnapshot snapshot;
    snapshot.series.series = {seriesReadFrom(project + QStringLiteral("/data/a.txt"), QUuid::createUuid())};
    const SessionSeries saved = sessionTabOfSnapshot(snapshot, QDir(project)).series.at(0);

    // The whole folder moves; a stale copy stays at the old place.
    const QString moved = root.filePath(QStringLiteral("moved"));
    // The whole folder is renamed, and then a copy is written at the old place, so both candidates
    // exist.
    ASSERT_TRUE(QDir().rename(project, moved));
    ASSERT_TRUE(writeFile(project + QStringLiteral("/data/a.txt")));

    // The path resolved against the new session folder comes before the saved absolute path, so
    // the file that moved with the session wins over the copy left behind.
    EXPECT_EQ(candidateFilePaths(saved, QDir(moved)),
              QStringList({moved + QStringLiteral("/data/a.txt"), project + QStringLiteral("/data/a.txt")}));
}

TEST(SessionTabConversion, ListsEachCandidateOnceAndSkipsEmptyPaths) {
    const QDir folder(QStringLiteral("/sessions/night"));
    const auto series = [](const char* absolutePath, const char* relativePath) {
        SessionSeries saved;
        saved.absolutePath = QLatin1StringView(absolutePath);
        saved.relativePath = QLatin1StringView(relativePath);
        return saved;
    };
    // Each case's candidates are resolved against /sessions/night; for example "../../data/b.txt"
    // climbs to the root and becomes /data/b.txt.
    const struct {
        const char* name;
        SessionSeries series;
        QStringList expected;
    } cases[] = {
        {"both",
         series("/data/a.txt", "../../data/b.txt"),
         {QStringLiteral("/data/b.txt"), QStringLiteral("/data/a.txt")}},
        {"the same file both ways",
         series("/data/a.txt", "../../data/./a.txt"),
         {QStringLiteral("/data/a.txt")}},
        {"relative only", series("", "sub/c.fits"), {QStringLiteral("/sessions/night/sub/c.fits")}},
        {"absolute only", series("/data/a.txt", ""), {QStringLiteral("/data/a.txt")}},
        {"neither", series("", ""), {}},
    };
    // The relative candidate comes first, paths that normalise to the same file appear once, and
    // empty paths give no candidate.
    for (const auto& [name, saved, expected] : cases) {
        EXPECT_EQ(candidateFilePaths(saved, folder), expected) << name;
    }
}

} // namespace
} // namespace halvane
