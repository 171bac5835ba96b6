// Loads that take a while: the window's progress row, cancelling, one report per request, and the
// user-interface thread staying free while a big compressed file is read.

#include "ui/ContentView.h"

#include "io/FitsTestFiles.h"
#include "io/GzipTestFiles.h"
#include "support/WaitUntil.h"
#include "ui/LoadProgressView.h"
#include "windows/OpenFileCoordinator.h"
#include "windows/PlotWindowSnapshotStore.h"
#include "windows/WindowStateFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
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

class ContentViewLoadingTest : public windowtest::WindowStateFixture {
protected:
    void SetUp() override {
        WindowStateFixture::SetUp();
        m_state = makeState();
        m_view = std::make_unique<ContentView>(*m_state, m_coordinator, m_snapshotStore,
                                               [](const PlotWindowSeed&) {});
        m_view->resize(1200, 700);
        m_view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
        m_view->contentAppeared();
    }

    void TearDown() override {
        m_coordinator.reads().cancelAll();
        WAIT_UNTIL(m_coordinator.reads().isIdle());
        m_view.reset();
    }

    QString write(const QString& relativePath, const QByteArray& bytes) {
        const QString path = writeFile(m_root, relativePath, bytes);
        EXPECT_FALSE(path.isEmpty()) << relativePath.toStdString();
        return path;
    }

    std::optional<QString> shownError() const {
        for (QLabel* label : m_view->findChildren<QLabel*>()) {
            if (label->accessibleName() == QStringLiteral("Error") && label->isVisible()) {
                return label->text();
            }
        }
        return std::nullopt;
    }

    OpenFileCoordinator m_coordinator{readUnlessEndless};
    PlotWindowSnapshotStore m_snapshotStore;
    std::unique_ptr<PlotWindowState> m_state;
    std::unique_ptr<ContentView> m_view;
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
