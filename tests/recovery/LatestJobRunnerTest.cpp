// The worker that writes the recovery file: one job at a time, the newest waiting job winning.
#include "recovery/LatestJobRunner.h"

#include <QSemaphore>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace halvane {
namespace {

TEST(LatestJobRunnerTest, OnlyTheNewestWaitingJobRunsAfterTheRunningOne) {
    LatestJobRunner runner;
    QSemaphore started;
    QSemaphore release;
    std::mutex mutex;
    std::vector<int> ran;
    const auto record = [&](int number) {
        std::lock_guard lock(mutex);
        ran.push_back(number);
    };
    runner.submit([&] {
        record(1);
        started.release();
        release.acquire();
    });
    started.acquire();
    // Job 1 is running: 2 and 3 are replaced by 4 before the worker is free.
    for (int number = 2; number <= 4; ++number) {
        runner.submit([&record, number] { record(number); });
    }
    release.release();
    runner.waitUntilIdle();
    EXPECT_EQ(ran, (std::vector<int>{1, 4}));

    // Idle again: the next job runs on its own.
    runner.submit([&] { record(5); });
    runner.waitUntilIdle();
    EXPECT_EQ(ran, (std::vector<int>{1, 4, 5}));
}

TEST(LatestJobRunnerTest, JobsFromManyThreadsNeverOverlapAndTheLastSubmittedRunsLast) {
    LatestJobRunner runner;
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
    std::atomic<int> lastRun{-1};
    const auto job = [&](int number) {
        return [&, number] {
            const int now = ++running;
            int seen = mostAtOnce.load();
            while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now)) {
            }
            lastRun = number;
            --running;
        };
    };
    std::vector<std::thread> submitters;
    for (int thread = 0; thread < 4; ++thread) {
        submitters.emplace_back([&, thread] {
            for (int index = 0; index < 2000; ++index) {
                runner.submit(job(thread * 10000 + index));
            }
        });
    }
    for (std::thread& submitter : submitters) {
        submitter.join();
    }
    runner.submit(job(-7));
    runner.waitUntilIdle();
    EXPECT_EQ(mostAtOnce.load(), 1);
    EXPECT_EQ(lastRun.load(), -7);
}

} // namespace
} // namespace halvane
