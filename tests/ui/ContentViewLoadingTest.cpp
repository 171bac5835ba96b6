// Loads that take a while: the window's progress row, cancelling, one report per request, and the
// user-interface thread staying free while a big compressed file is read.

#include "ui/ContentView.h"

#include "ContentViewFixture.h"
#include "io/FitsTestFiles.h"
#include "io/GzipTestFiles.h"
#include "support/WaitUntil.h"
#include "ui/LoadProgressView.h"
#include "windows/OpenFileCoordinator.h"
#include "windows/PlotWindowSnapshotStore.h"

#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QMap>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <thread>

using namespace halvane;
using windowtest::writeFile;

namespace {

QByteArray textSpectrum(double intensity) {
    QByteArray text;
    for (int wavelength = 5000; wavelength <= 5100; ++wavelength) {
        text += QByteArray::number(wavelength) + ' ' + QByteArray::number(intensity) + '\n';
    }
    return text;
}

// Files whose name contains "endless" are read until the load is cancelled (at most 20 s, so that a
// fault fails the test instead of hanging it); every other file is read as the viewer reads it.
Result<ParsedData, SpectrumLoadError> readUnlessEndless(const QString& path, std::stop_token stop) {
    if (path.contains(QStringLiteral("endless"))) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!stop.stop_requested() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    return loadSpectrumFile(path, defaultBucketCount, defaultMaxDisplayPoints, stop);
}

class ContentViewLoadingTest : public windowtest::ContentViewFixture {
protected:
    ContentViewLoadingTest()
        : ContentViewFixture(readUnlessEndless) {}

    void SetUp() override {
        ContentViewFixture::SetUp();
        showContentView(QSize(1200, 700));
        ASSERT_FALSE(HasFatalFailure());
        m_view->contentAppeared();
    }

    void TearDown() override {
        m_coordinator.reads().cancelAll();
        WAIT_UNTIL(m_coordinator.reads().isIdle());
        ContentViewFixture::TearDown();
    }

    QString write(const QString& relativePath, const QByteArray& bytes) {
        const QString path = writeFile(m_root, relativePath, bytes);
        EXPECT_FALSE(path.isEmpty()) << relativePath.toStdString();
        return path;
    }

    std::optional<QString> shownError() const { return shownErrorOf(*m_view); }

    static std::optional<QString> shownErrorOf(const ContentView& view) {
        for (QLabel* label : view.findChildren<QLabel*>()) {
            if (label->accessibleName() == QStringLiteral("Error") && label->isVisible()) {
                return label->text();
            }
        }
        return std::nullopt;
    }
};

TEST_F(ContentViewLoadingTest, ASlowLoadShowsItsProgressAndCancelStopsItWithoutAFailure) {
    enum class Cancel { button, escapeKey };
    for (const Cancel how : {Cancel::button, Cancel::escapeKey}) {
        SCOPED_TRACE(how == Cancel::button ? "the Cancel button" : "the Escape key");
        m_state->clearAll();
        const QString endless = write(QStringLiteral("slow/endless.txt"), textSpectrum(1.0));
        const QString quick = write(QStringLiteral("slow/quick.txt"), textSpectrum(2.0));
        m_view->handleImport({endless, quick});
        EXPECT_FALSE(m_view->loadProgress()->isVisible()) << "a load is given time before progress shows";

        WAIT_UNTIL(m_view->loadProgress()->isVisible());
        EXPECT_EQ(m_view->loadProgress()->label()->text(),
                  QStringLiteral("Loading endless.txt and 1 more\u2026"));
        if (how == Cancel::button) {
            QTest::mouseClick(m_view->loadProgress()->cancelButton(), Qt::LeftButton);
        } else {
            m_view->activateWindow();
            WAIT_UNTIL(QApplication::activeWindow() == m_view.get());
            QTest::keyClick(m_view.get(), Qt::Key_Escape);
        }

        WAIT_UNTIL(m_coordinator.reads().isIdle());
        EXPECT_FALSE(m_view->loadProgress()->isVisible());
        EXPECT_TRUE(m_state->seriesStore().series().empty());
        EXPECT_EQ(shownError(),
                  QStringLiteral("Cancelled loading: endless.txt\nCancelled loading: quick.txt"));

        // Cancelling ends what was running then; the next import loads.
        m_view->handleImport({quick});
        WAIT_UNTIL(m_coordinator.reads().isIdle());
        EXPECT_EQ(m_state->seriesStore().series().size(), 1U);
        EXPECT_EQ(shownError(), std::nullopt);
    }
}

TEST_F(ContentViewLoadingTest, ADropIsOneRequestWithOneReportForAllItsFailures) {
    // On an empty window the FITS files go through the coordinator one by one and the text file is
    // imported: three deliveries, one message.
    const QString bad1 = write(QStringLiteral("drop/nope1.fits"), QByteArray("not fits"));
    const QString bad2 = write(QStringLiteral("drop/nope2.fits"), QByteArray());
    const QString badText = write(QStringLiteral("drop/notes.txt"), QByteArray("no numbers here\n"));
    const QString good = write(QStringLiteral("drop/good.txt"), textSpectrum(1.0));
    m_view->handleDroppedFiles({QUrl::fromLocalFile(bad1), QUrl::fromLocalFile(bad2),
                                QUrl::fromLocalFile(badText), QUrl::fromLocalFile(good)});
    WAIT_UNTIL(m_coordinator.reads().isIdle());

    EXPECT_EQ(m_state->seriesStore().series().size(), 1U);
    EXPECT_EQ(shownError(), QStringLiteral("Failed to load:\n"
                                           "nope1.fits: FITS header missing END card.\n"
                                           "nope2.fits: The file is empty.\n"
                                           "notes.txt: No valid spectrum data points were found."));

    // The next request starts a report of its own.
    m_view->handleDroppedFiles(
        {QUrl::fromLocalFile(write(QStringLiteral("drop/more.txt"), textSpectrum(2.0)))});
    WAIT_UNTIL(m_coordinator.reads().isIdle());
    EXPECT_EQ(shownError(), std::nullopt);
}

// Drags `urls` over `view` and drops them there, as a file manager or a browser does.
void dropURLs(ContentView& view, const QList<QUrl>& urls) {
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint at(view.width() / 2, view.height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &drop);
    EXPECT_TRUE(drop.isAccepted());
}

TEST_F(ContentViewLoadingTest, ADroppedWebAddressIsListedWithTheDropsOtherFailuresInDropOrder) {
    const QString remote = QStringLiteral("https://example.org/spectra/remote.fits");
    const QString remoteFailure = remote + QStringLiteral(": Is not a local file.");
    const QString badTextFailure = QStringLiteral("notes.txt: No valid spectrum data points were found.");
    struct Case {
        const char* name;
        bool windowHasSeries;
        QStringList items; ///< "@" is the web address, the rest are files of the case's folder
        QStringList failures;
    };
    const std::vector<Case> cases = {
        {"between a bad and a good file",
         true,
         {QStringLiteral("notes.txt"), QStringLiteral("@"), QStringLiteral("good.txt")},
         {badTextFailure, remoteFailure}},
        {"first, before the files",
         true,
         {QStringLiteral("@"), QStringLiteral("notes.txt"), QStringLiteral("good.txt")},
         {remoteFailure, badTextFailure}},
        {"last, after the files",
         true,
         {QStringLiteral("good.txt"), QStringLiteral("notes.txt"), QStringLiteral("@")},
         {badTextFailure, remoteFailure}},
        // On an empty window the FITS file is handed over on its own; the address joins its report.
        {"on an empty window, after a FITS file that fails",
         false,
         {QStringLiteral("nope.fits"), QStringLiteral("@"), QStringLiteral("good.txt")},
         {QStringLiteral("nope.fits: FITS header missing END card."), remoteFailure}},
        {"on an empty window, with only a FITS file that fails",
         false,
         {QStringLiteral("nope.fits"), QStringLiteral("@")},
         {QStringLiteral("nope.fits: FITS header missing END card."), remoteFailure}},
    };
    const QMap<QString, QByteArray> contents = {
        {QStringLiteral("notes.txt"), QByteArray("no numbers here\n")},
        {QStringLiteral("good.txt"), textSpectrum(1.0)},
        {QStringLiteral("nope.fits"), QByteArray("not fits")},
    };
    int caseNumber = 0;
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        m_state->clearAll();
        const QString folder = QStringLiteral("mixed%1/").arg(++caseNumber);
        if (testCase.windowHasSeries) {
            m_view->handleImport({write(folder + QStringLiteral("loaded.txt"), textSpectrum(3.0))});
            WAIT_UNTIL(m_coordinator.reads().isIdle());
            ASSERT_EQ(m_state->seriesStore().series().size(), 1U);
        }
        const size_t seriesBefore = m_state->seriesStore().series().size();
        QList<QUrl> urls;
        for (const QString& item : testCase.items) {
            urls.append(item == QStringLiteral("@")
                            ? QUrl(remote)
                            : QUrl::fromLocalFile(write(folder + item, contents[item])));
        }
        dropURLs(*m_view, urls);
        // Idle means every request of the drop was delivered, a later message of its own included.
        WAIT_UNTIL(m_coordinator.reads().isIdle());

        const std::optional<QString> report =
            QStringLiteral("Failed to load:\n") + testCase.failures.join(u'\n');
        EXPECT_EQ(shownError(), report);
        EXPECT_EQ(m_state->seriesStore().series().size(),
                  seriesBefore + (testCase.items.contains(QStringLiteral("good.txt")) ? 1U : 0U));
    }

    // An address alone is no load report: it keeps its message of its own.
    dropURLs(*m_view, {QUrl(remote)});
    EXPECT_EQ(shownError(),
              QStringLiteral("Import failed: ") + remote + QStringLiteral(" is not a local file."));
}

TEST_F(ContentViewLoadingTest, LoadsCancelledFromAnotherWindowAreReportedByTheWindowThatAskedForThem) {
    // The row shows in the active window only, and its Cancel stops every load of the process; a load
    // another window asked for is then reported as cancelled there, where its files would have gone.
    const std::unique_ptr<PlotWindowState> askingState = makeState();
    ContentView asking(*askingState, m_coordinator, m_snapshotStore, [](const PlotWindowSeed&) {});
    asking.resize(1200, 700);
    asking.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&asking));
    asking.contentAppeared();
    asking.handleImport({write(QStringLiteral("other/endless.txt"), textSpectrum(1.0))});
    m_view->windowBecameActive(m_view.get());

    WAIT_UNTIL(m_view->loadProgress()->isVisible());
    EXPECT_FALSE(asking.loadProgress()->isVisible());
    EXPECT_EQ(m_view->loadProgress()->label()->text(), QStringLiteral("Loading endless.txt\u2026"));
    QTest::mouseClick(m_view->loadProgress()->cancelButton(), Qt::LeftButton);
    WAIT_UNTIL(m_coordinator.reads().isIdle());

    EXPECT_EQ(shownErrorOf(asking), QStringLiteral("Cancelled loading: endless.txt"));
    EXPECT_TRUE(askingState->seriesStore().series().empty());
    EXPECT_EQ(shownError(), std::nullopt);
    EXPECT_TRUE(m_state->seriesStore().series().empty());
}

// A FITS file of 25 × 2^20 doubles, about 200 MB of gzip data that does not shrink: random values,
// compressed once in a block of 2^20 and repeated as gzip members in a row (which gzip, and the
// reader, decompress to the concatenation), so the file is quick to make and slow to read.
QByteArray bigCompressedFits() {
    constexpr int blockSamples = 1 << 20;
    constexpr int blockCount = 25;
    std::vector<double> block(blockSamples);
    std::mt19937_64 random(20261217);
    std::uniform_real_distribution<double> noise(0.5, 1.5);
    std::generate(block.begin(), block.end(), [&] { return noise(random); });
    const QByteArray compressedBlock = gziptest::gzipCompressed(fitstest::samples(-64, block), 1);
    QByteArray file = gziptest::gzipCompressed(
        fitstest::header(fitstest::primaryCards(-64, static_cast<long long>(blockSamples) * blockCount)), 1);
    file.reserve(file.size() + compressedBlock.size() * blockCount);
    for (int i = 0; i < blockCount; ++i) {
        file += compressedBlock;
    }
    return file;
}

TEST_F(ContentViewLoadingTest, TheWindowKeepsRespondingWhileABigCompressedFileLoadsAndCancelStopsIt) {
    const QByteArray compressed = bigCompressedFits();
    ASSERT_GT(compressed.size(), 195'000'000);
    const QString path = write(QStringLiteral("big/big.fits.gz"), compressed);

    // A zero timer ticks whenever the event loop is free; a long gap is a blocked window.
    QElapsedTimer clock;
    qint64 lastTickMs = 0;
    qint64 longestGapMs = 0;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestGapMs = std::max(longestGapMs, now - lastTickMs);
        lastTickMs = now;
    });
    // The watch ends when the reading is delivered: what follows is the series joining the window,
    // which the user-interface thread does.
    const QMetaObject::Connection stopAtDelivery =
        QObject::connect(&m_state->seriesStore(), &SeriesStore::changed, [&] { ticker.stop(); });
    clock.start();
    ticker.start();
    m_view->handleImport({path});
    WAIT_UNTIL_FOR(m_coordinator.reads().isIdle(), 120000);
    QObject::disconnect(stopAtDelivery);
    ticker.stop();
    RecordProperty("longestGapMs", static_cast<int>(longestGapMs));
    EXPECT_LT(longestGapMs, 250) << "the longest time the event loop was held while the file was read";
    ASSERT_EQ(m_state->seriesStore().series().size(), 1U) << shownError().value_or(QString()).toStdString();
    EXPECT_EQ(shownError(), std::nullopt);

    // The same file again, cancelled while it inflates: it is reported as cancelled and not added.
    m_view->handleImport({path});
    WAIT_UNTIL(m_view->loadProgress()->isVisible());
    QTest::mouseClick(m_view->loadProgress()->cancelButton(), Qt::LeftButton);
    WAIT_UNTIL_FOR(m_coordinator.reads().isIdle(), 60000);
    EXPECT_EQ(m_state->seriesStore().series().size(), 1U);
    EXPECT_EQ(shownError(), QStringLiteral("Cancelled loading: big.fits.gz"));
}

} // namespace
