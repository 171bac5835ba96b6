#pragma once

#include <QMutex>
#include <QThreadPool>

#include <functional>
#include <optional>

namespace halvane {

/// Runs jobs on one worker thread, one at a time and in order of submission, except that a job still
/// waiting when a newer one arrives is dropped: only the newest waiting job runs next. Made for
/// writes of a whole file, where an older content is of no use once a newer one exists.
class LatestJobRunner {
public:
    LatestJobRunner();
    /// Waits for the running job and the waiting one.
    ~LatestJobRunner();

    LatestJobRunner(const LatestJobRunner&) = delete;
    LatestJobRunner& operator=(const LatestJobRunner&) = delete;

    /// Queues `job` in place of any job that has not started yet; it runs on the worker after the
    /// running job (if any) ends. Callable from any thread.
    void submit(std::function<void()> job);

    /// Blocks until no job runs or waits.
    void waitUntilIdle();

private:
    void runWaitingJobs();

    QThreadPool m_pool;
    QMutex m_mutex;
    std::optional<std::function<void()>> m_waitingJob;
    bool m_isWorkerScheduled = false;
};

} // namespace halvane
