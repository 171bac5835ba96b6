#pragma once

#include "OpenedFile.h"
#include "io/SpectrumFileLoader.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

namespace halvane {

/// Reads spectrum files on worker threads and hands the readings back on the thread that owns the
/// queue (the user-interface thread), one request at a time and strictly in the order the requests
/// were made: a slow first request holds back the fast ones after it, so whatever the deliveries do
/// (route, load, report) happens in the same order as if every file had been read in place.
///
/// The queue is shared by everything that loads files (the coordinator and every window's imports),
/// so their requests keep one order among themselves too.
class FileReadQueue : public QObject {
    Q_OBJECT
public:
    /// Reads one file; must be safe to call from several threads at once. `stop` asks it to give up
    /// (a reading with SpectrumLoadError::Kind::cancelled).
    using Reader =
        std::function<Result<ParsedData, SpectrumLoadError>(const QString& path, std::stop_token stop)>;
    /// Receives the files of one request, each with its reading, on the queue's thread.
    using Delivery = std::function<void(std::vector<OpenedFile> files)>;

    /// How long a request may be waiting before the windows show its progress.
    static constexpr int progressDelayMs = 300;

    /// A queue reading with `reader`; an empty reader reads with loadSpectrumFile().
    explicit FileReadQueue(Reader reader = {}, QObject* parent = nullptr);
    /// Asks the readings still running to stop; their requests are never delivered.
    ~FileReadQueue() override;

    /// Reads, one after another on a worker, the files of `files` that have no reading yet, and then
    /// calls `deliver` with all of them (in their order) from the event loop, after every request
    /// made before this one was delivered. A request with nothing to read is delivered the same way.
    void submit(std::vector<OpenedFile> files, Delivery deliver);

    /// Stops every request not delivered yet: a file whose reading has not finished gets a cancelled
    /// reading (a running reader stops at its next check). The requests are still delivered, in order.
    void cancelAll();

    /// Whether no request is waiting for its delivery.
    bool isIdle() const { return m_requests.empty(); }
    /// Whether a request has been waiting longer than progressDelayMs without a pause in between:
    /// windows then show the loading and offer to cancel it.
    bool isShowingProgress() const { return m_isShowingProgress; }
    /// The names (last path components) of the files of the requests not delivered yet, in order.
    QStringList pendingFileNames() const;

Q_SIGNALS:
    /// isShowingProgress() or pendingFileNames() changed.
    void progressChanged();

private:
    struct Request;

    void deliverReadRequests();
    void updateProgress();

    Reader m_reader;
    std::deque<std::unique_ptr<Request>> m_requests;
    QTimer m_progressDelay;
    bool m_isShowingProgress = false;
    bool m_isDelivering = false;
};

} // namespace halvane
