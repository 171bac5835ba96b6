/*
 * Tests FileReadQueue, which runs a reader callback for unread files off the calling thread and
 * hands the results to a delivery callback. The tests check four things: deliveries keep
 * submission order even when reads finish out of order, and files that already carry a reading are
 * not read again. They also check that cancelAll stops a running reader through its stop_token
 * while later requests still read. Finally, progress appears only after a delay and clears on
 * delivery. Readers synchronise with the tests through semaphores with bounded waits, and each
 * test waits for isIdle before checking results.
 */
#include "windows/FileReadQueue.h"

#include "support/WaitUntil.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <semaphore>

using namespace halvane;
using namespace std::chrono_literals;

namespace {

// A reading that names the file it came from, so that a test sees which reading was delivered.
Result<ParsedData, SpectrumLoadError> readingNamed(const QString& path) {
    // An error result is used because its message can carry the path, and describe prints that
    // message back.
    return SpectrumLoadError{SpectrumLoadError::Kind::unreadableFile, QStringLiteral("read ") + path,
                             std::nullopt};
}

// Gives "path: unread" with no reading, "path: parsed" on success, or "path: " followed by the
// error message.
QString describe(const OpenedFile& file) {
    if (!file.reading) {
        return file.path + QStringLiteral(": unread");
    }
    return file.path + QStringLiteral(": ") +
           (*file.reading ? QStringLiteral("parsed") : file.reading->error().message);
}

// Builds a file with no reading yet and request id 0.
OpenedFile unread(const QString& path) {
    return OpenedFile{path, std::nullopt, 0};
}

/// The files each reader call was made for, in the order the calls ended, across threads.
class ReadLog {
public:
    // Reader calls can end on other threads, so every access takes the mutex.
    void add(const QString& path) {
        const std::lock_guard lock(m_mutex);
        m_paths.append(path);
    }
    QStringList paths() const {
        const std::lock_guard lock(m_mutex);
        return m_paths;
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_paths;
};

TEST(FileReadQueue, DeliversRequestsInTheOrderMadeWhenALaterOneIsReadFirst) {
    ReadLog log;
    // The semaphore starts at zero, so the slow read blocks until the fast read releases it. This
    // forces fast.txt to be read first.
    std::binary_semaphore fastIsRead{0};
    FileReadQueue queue([&](const QString& path, std::stop_token) {
        if (path == QStringLiteral("slow.fits")) {
            // Held until the later request is read; bounded, so a fault fails instead of hanging.
            EXPECT_TRUE(fastIsRead.try_acquire_for(10s));
        }
        log.add(path);
        if (path == QStringLiteral("fast.txt")) {
            fastIsRead.release();
        }
        return readingNamed(path);
    });
    QStringList delivered;
    // An empty delivery records a marker so that its place in the delivery order is visible.
    const auto deliverTo = [&delivered](std::vector<OpenedFile> files) {
        for (const OpenedFile& file : files) {
            delivered.append(describe(file));
        }
        if (files.empty()) {
            delivered.append(QStringLiteral("nothing to read"));
        }
    };
    queue.submit({unread(QStringLiteral("slow.fits"))}, deliverTo);
    queue.submit({unread(QStringLiteral("fast.txt"))}, deliverTo);
    // An empty request still gets a delivery, and it must come after the two earlier ones.
    queue.submit({}, deliverTo);
    EXPECT_TRUE(delivered.isEmpty()) << "a request is never delivered from inside submit()";

    // Waits until all three requests have been delivered before checking anything.
    WAIT_UNTIL_FOR(queue.isIdle(), 15000);
    // The log shows that fast.txt was read before slow.fits, while the delivered list below keeps
    // submission order.
    EXPECT_EQ(log.paths(), QStringList({QStringLiteral("fast.txt"), QStringLiteral("slow.fits")}));
    EXPECT_EQ(delivered,
              QStringList({QStringLiteral("slow.fits: read slow.fits"),
                           QStringLiteral("fast.txt: read fast.txt"), QStringLiteral("nothing to read")}));
}

TEST(FileReadQueue, ReadsEachFileOnceAndKeepsReadingsAlreadyMade) {
    ReadLog log;
    FileReadQueue queue([&](const QString& path, std::stop_token) {
        log.add(path);
        return readingNamed(path);
    });
    // A file that already has a reading, an invalidSpectrum error, must keep it and skip the
    // reader.
    OpenedFile alreadyRead{QStringLiteral("routed.fits"),
                           SpectrumLoadError{SpectrumLoadError::Kind::invalidSpectrum,
                                             QStringLiteral("earlier reading"), std::nullopt},
                           7};
    std::vector<OpenedFile> files;
    files.push_back(alreadyRead);
    files.push_back(OpenedFile{QStringLiteral("new.txt"), std::nullopt, 7});
    std::vector<OpenedFile> delivered;
    queue.submit(std::move(files),
                 [&delivered](std::vector<OpenedFile> read) { delivered = std::move(read); });
    WAIT_UNTIL(queue.isIdle());

    // Only the file without a reading reaches the reader.
    EXPECT_EQ(log.paths(), QStringList{QStringLiteral("new.txt")});
    ASSERT_EQ(delivered.size(), 2U);
    EXPECT_EQ(describe(delivered[0]), QStringLiteral("routed.fits: earlier reading"));
    EXPECT_EQ(describe(delivered[1]), QStringLiteral("new.txt: read new.txt"));
    EXPECT_EQ(delivered[1].requestID, 7U) << "the request travels with its files";
}

TEST(FileReadQueue, CancellingStopsARunningReaderAndLaterRequestsReadNormally) {
    std::binary_semaphore started{0};
    // For endless.fits the reader polls its stop_token every millisecond and gives up after 10 s,
    // so a lost cancel fails instead of hanging.
    FileReadQueue queue([&](const QString& path,
                            std::stop_token stop) -> Result<ParsedData, SpectrumLoadError> {
        if (path != QStringLiteral("endless.fits")) {
            return readingNamed(path);
        }
        started.release();
        const auto giveUp = std::chrono::steady_clock::now() + 10s;
        while (!stop.stop_requested() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(1ms);
        }
        // An unstopped read returns a different message, so the expected "stopped" text cannot
        // match by accident.
        if (!stop.stop_requested()) {
            return readingNamed(QStringLiteral("never stopped"));
        }
        return SpectrumLoadError{SpectrumLoadError::Kind::cancelled, QStringLiteral("stopped"), std::nullopt};
    });
    QStringList delivered;
    const auto deliverTo = [&delivered](std::vector<OpenedFile> files) {
        delivered.append(describe(files.front()));
    };
    queue.submit({unread(QStringLiteral("endless.fits"))}, deliverTo);
    // Waiting for the reader to start ensures that cancelAll hits a running read and not one still
    // queued.
    ASSERT_TRUE(started.try_acquire_for(10s));
    queue.cancelAll();
    // A request made after cancelAll must be read normally.
    queue.submit({unread(QStringLiteral("after.txt"))}, deliverTo);

    WAIT_UNTIL_FOR(queue.isIdle(), 15000);
    // The cancelled request is still delivered, carrying the reader's cancelled result.
    EXPECT_EQ(delivered, QStringList({QStringLiteral("endless.fits: stopped"),
                                      QStringLiteral("after.txt: read after.txt")}));
}

TEST(FileReadQueue, ShowsProgressOnlyOnceARequestHasWaitedAndUntilItIsDelivered) {
    std::binary_semaphore release{0};
    // Each read blocks until the test releases it, so the request stays pending long enough for
    // progress to appear.
    FileReadQueue queue([&](const QString& path, std::stop_token) {
        EXPECT_TRUE(release.try_acquire_for(10s));
        return readingNamed(path);
    });
    QSignalSpy changes(&queue, &FileReadQueue::progressChanged);
    std::vector<OpenedFile> files;
    files.push_back(unread(QStringLiteral("/data/first.fits")));
    files.push_back(unread(QStringLiteral("/data/second.txt")));
    // No delivery callback is given; this test watches only progress.
    queue.submit(std::move(files), {});
    // Right after submit, progress is not shown yet because it waits for the delay.
    EXPECT_FALSE(queue.isShowingProgress()) << "progress waits for the delay";
    // Pending names are file names without their folders.
    EXPECT_EQ(queue.pendingFileNames(),
              QStringList({QStringLiteral("first.fits"), QStringLiteral("second.txt")}));

    WAIT_UNTIL(queue.isShowingProgress());
    // Two permits are released, one for each file's read.
    release.release(2);
    WAIT_UNTIL(queue.isIdle());
    EXPECT_FALSE(queue.isShowingProgress());
    EXPECT_TRUE(queue.pendingFileNames().isEmpty());
    // progressChanged must have fired at least once.
    EXPECT_FALSE(changes.isEmpty());
}

} // namespace
