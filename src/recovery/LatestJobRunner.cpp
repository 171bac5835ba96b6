#include "LatestJobRunner.h"

#include <QMutexLocker>

#include <utility>

namespace halvane {

LatestJobRunner::LatestJobRunner() {
    m_pool.setMaxThreadCount(1);
}

LatestJobRunner::~LatestJobRunner() {
    waitUntilIdle();
}

void LatestJobRunner::submit(std::function<void()> job) {
    QMutexLocker locker(&m_mutex);
    m_waitingJob = std::move(job);
    if (!m_isWorkerScheduled) {
        m_isWorkerScheduled = true;
        m_pool.start([this] { runWaitingJobs(); });
    }
}

void LatestJobRunner::waitUntilIdle() {
    m_pool.waitForDone();
}

void LatestJobRunner::runWaitingJobs() {
    // One worker drains the slot; a job submitted while another runs is picked up by this loop, so
    // two jobs never run at once.
    for (;;) {
        std::function<void()> job;
        {
            QMutexLocker locker(&m_mutex);
            if (!m_waitingJob) {
                m_isWorkerScheduled = false;
                return;
            }
            job = std::move(*m_waitingJob);
            m_waitingJob.reset();
        }
        job();
    }
}

} // namespace halvane
