/*
 * Keeps a FIFO of read requests. submit either marks a request as read at once or starts a pool
 * task that fills in the missing readings and resolves a promise, whose watcher sets isRead on the
 * queue's thread. deliverReadRequests pops only from the front while the head is read, so a
 * request that finishes early waits for the ones before it. A single-shot timer delays showing
 * progress by progressDelayMs, and updateProgress arms or stops it as the queue fills and empties.
 */
#include "FileReadQueue.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

#include <algorithm>
#include <utility>

namespace halvane {

struct FileReadQueue::Request {
    QStringList fileNames;
    std::vector<OpenedFile> files; ///< until the worker takes them; then they come back through the future
    Delivery deliver;
    std::stop_source stop;
    std::unique_ptr<QFutureWatcher<std::vector<OpenedFile>>> reading; ///< absent when nothing was to read
    bool isRead = false;
};

FileReadQueue::FileReadQueue(Reader reader, QObject* parent)
    : QObject(parent)
    , m_reader(reader ? std::move(reader) : Reader([](const QString& path, std::stop_token stop) {
        return loadSpectrumFile(path, defaultBucketCount, defaultMaxDisplayPoints, std::move(stop));
    })) {
    m_progressDelay.setSingleShot(true);
    m_progressDelay.setInterval(progressDelayMs);
    connect(&m_progressDelay, &QTimer::timeout, this, [this] {
        // Progress is shown only if requests are still waiting when the delay runs out.
        m_isShowingProgress = !m_requests.empty();
        Q_EMIT progressChanged();
    });
}

FileReadQueue::~FileReadQueue() {
    for (const std::unique_ptr<Request>& request : m_requests) {
        request->stop.request_stop();
    }
}

void FileReadQueue::submit(std::vector<OpenedFile> files, Delivery deliver) {
    auto request = std::make_unique<Request>();
    for (const OpenedFile& file : files) {
        request->fileNames.append(QFileInfo(file.path).fileName());
    }
    request->deliver = std::move(deliver);
    const bool needsReading =
        std::any_of(files.begin(), files.end(), [](const OpenedFile& file) { return !file.reading; });
    if (!needsReading) {
        request->files = std::move(files);
        request->isRead = true;
        // Delivered from the event loop like every other request, never from inside submit().
        QTimer::singleShot(0, this, &FileReadQueue::deliverReadRequests);
    } else {
        // The task captures the promise through a shared pointer, so it lives until the task
        // finishes even if the request is gone first.
        auto promise = std::make_shared<QPromise<std::vector<OpenedFile>>>();
        request->reading = std::make_unique<QFutureWatcher<std::vector<OpenedFile>>>();
        // The watcher belongs to the request, so its finished connection is removed with it, and
        // the raw pointer is only used while the request exists.
        Request* watched = request.get();
        connect(request->reading.get(), &QFutureWatcherBase::finished, this, [this, watched] {
            watched->isRead = true;
            deliverReadRequests();
        });
        request->reading->setFuture(promise->future());
        promise->start();
        // The task gets its own copy of the reader and the request's stop token, so cancelAll and
        // the destructor can reach a reading in progress.
        QThreadPool::globalInstance()->start([promise, files = std::move(files), reader = m_reader,
                                              stop = request->stop.get_token()]() mutable {
            for (OpenedFile& file : files) {
                if (!file.reading) {
                    file.reading = reader(file.path, stop);
                }
            }
            promise->addResult(std::move(files));
            promise->finish();
        });
    }
    m_requests.push_back(std::move(request));
    updateProgress();
}

void FileReadQueue::cancelAll() {
    for (const std::unique_ptr<Request>& request : m_requests) {
        request->stop.request_stop();
    }
}

QStringList FileReadQueue::pendingFileNames() const {
    QStringList names;
    for (const std::unique_ptr<Request>& request : m_requests) {
        names.append(request->fileNames);
    }
    return names;
}

void FileReadQueue::deliverReadRequests() {
    // A delivery may run the event loop (a window's import reports, a dialog); the deliveries it
    // lets through wait for this loop, which keeps them in order.
    if (m_isDelivering) {
        return;
    }
    m_isDelivering = true;
    // Only the front request is taken: if B is read before A, B waits until A's finished signal
    // delivers both in one pass.
    while (!m_requests.empty() && m_requests.front()->isRead) {
        std::unique_ptr<Request> request = std::move(m_requests.front());
        m_requests.pop_front();
        std::vector<OpenedFile> files =
            request->reading ? request->reading->future().takeResult() : std::move(request->files);
        const Delivery deliver = std::move(request->deliver);
        request.reset(); // nothing of the request is touched by, or after, its delivery
        // Progress is updated before the callback, so pendingFileNames no longer lists the files
        // being delivered.
        updateProgress();
        if (deliver) {
            deliver(std::move(files));
        }
    }
    m_isDelivering = false;
}

void FileReadQueue::updateProgress() {
    if (m_requests.empty()) {
        m_progressDelay.stop();
        m_isShowingProgress = false;
    } else if (!m_isShowingProgress && !m_progressDelay.isActive()) {
        m_progressDelay.start();
    }
    // The signal is emitted on every change because the pending names change even when the
    // progress state does not.
    Q_EMIT progressChanged();
}

} // namespace halvane
