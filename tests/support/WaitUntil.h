#pragma once

// Waiting on the event loop in GoogleTest programs. Qt's QTRY_* macros report a timeout through
// QTest's own result log, which GoogleTest never reads, so a condition that never holds would pass
// silently. These wait the same way and then fail the test through GoogleTest.

#include <QTest>

#include <gtest/gtest.h>

/// Processes events until `condition` holds or `timeoutMs` pass, then asserts it.
#define WAIT_UNTIL_FOR(condition, timeoutMs)                                                                 \
    do {                                                                                                     \
        (void)QTest::qWaitFor([&] { return static_cast<bool>(condition); }, timeoutMs);                      \
        ASSERT_TRUE(condition) << "waited " << (timeoutMs) << " ms for: " #condition;                        \
    } while (false)

/// WAIT_UNTIL_FOR with five seconds.
#define WAIT_UNTIL(condition) WAIT_UNTIL_FOR(condition, 5000)

/// Processes events until `actual` equals `expected` or `timeoutMs` pass, then asserts the equality.
#define WAIT_UNTIL_EQ_FOR(actual, expected, timeoutMs)                                                       \
    do {                                                                                                     \
        (void)QTest::qWaitFor([&] { return (actual) == (expected); }, timeoutMs);                            \
        ASSERT_EQ(actual, expected) << "waited " << (timeoutMs) << " ms for: " #actual " == " #expected;     \
    } while (false)

/// WAIT_UNTIL_EQ_FOR with five seconds.
#define WAIT_UNTIL_EQ(actual, expected) WAIT_UNTIL_EQ_FOR(actual, expected, 5000)
