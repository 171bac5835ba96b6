/*
 * Prints start-up timing lines to standard error when HALVANE_STARTUP_TRACE is set to a non-empty
 * value. markStartupPhase reads one shared TraceClock, which is made on its first call. Each mark
 * reports wall time since that first call and process CPU time, each with its change since the
 * previous mark, which the clock keeps. On Linux the first mark also prints the process's age,
 * read from /proc and the boot clock; elsewhere both process readings are -1.
 */
#include "StartupTrace.h"

#include <QElapsedTimer>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

#if defined(Q_OS_LINUX)
#include <ctime>
#include <unistd.h>
#endif

namespace halvane {

namespace {

struct TraceClock {
    bool enabled = false;
    QElapsedTimer sinceFirstMark;
    double previousMilliseconds = 0.0;
    double previousCpuMilliseconds = 0.0;
};

TraceClock& traceClock() {
    // Built on the first call only: the variable is read once, and the timer starts at the first
    // mark, so that mark reads close to zero.
    static TraceClock clock = [] {
        TraceClock created;
        const char* value = std::getenv("HALVANE_STARTUP_TRACE");
        created.enabled = value != nullptr && *value != '\0';
        created.sinceFirstMark.start();
        return created;
    }();
    return clock;
}

#if defined(Q_OS_LINUX)
// The process's age from /proc/self/stat (field 22 counts clock ticks since boot) against the boot
// clock; -1 when either cannot be read.
double processAgeMilliseconds() {
    std::FILE* stat = std::fopen("/proc/self/stat", "r");
    if (stat == nullptr) {
        return -1.0;
    }
    char line[1024] = {};
    // One byte is kept back for the terminator written below, so a longer line is cut at 1023
    // bytes.
    const std::size_t length = std::fread(line, 1, sizeof line - 1, stat);
    std::fclose(stat);
    line[length] = '\0';
    // The command name (field 2) may hold spaces and parentheses: count fields after its last ')'.
    const char* field = nullptr;
    for (const char* cursor = line; *cursor != '\0'; ++cursor) {
        if (*cursor == ')') {
            field = cursor + 1;
        }
    }
    if (field == nullptr) {
        return -1.0;
    }
    // Each pass skips the spaces and then one whole field, numbers 3 through 21. The cursor is
    // left on the space before field 22, which strtoull skips as leading whitespace.
    for (int fieldNumber = 3; fieldNumber < 22 && field != nullptr; ++fieldNumber) {
        while (*field == ' ') {
            ++field;
        }
        while (*field != ' ' && *field != '\0') {
            ++field;
        }
    }
    const unsigned long long startTicks = std::strtoull(field, nullptr, 10);
    timespec now{};
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) {
        return -1.0;
    }
    const double nowMilliseconds =
        static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
    // Start ticks become milliseconds since boot. For example, 123450 ticks at 100 per second are
    // 1234500 ms, so a boot clock of 1234600 ms gives an age of 100 ms.
    return nowMilliseconds - static_cast<double>(startTicks) * 1e3 / static_cast<double>(ticksPerSecond);
}

// The CPU time of the whole process so far, which a machine busy with other work does not stretch.
double processCpuMilliseconds() {
    timespec used{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used) != 0) {
        return -1.0;
    }
    return static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) * 1e-6;
}
#else
double processAgeMilliseconds() {
    return -1.0;
}

double processCpuMilliseconds() {
    return -1.0;
}
#endif

} // namespace

void markStartupPhase(const char* phase) {
    TraceClock& clock = traceClock();
    if (!clock.enabled) {
        return;
    }
    // Only the first enabled mark prints the process age.
    static bool isFirstMark = true;
    if (isFirstMark) {
        isFirstMark = false;
        std::fprintf(stderr, "startup process age at the first mark: %.0f ms\n", processAgeMilliseconds());
    }
    const double milliseconds = static_cast<double>(clock.sinceFirstMark.nsecsElapsed()) * 1e-6;
    const double cpuMilliseconds = processCpuMilliseconds();
    std::fprintf(stderr, "startup %8.1f +%7.1f  cpu %8.1f +%7.1f  %s\n", milliseconds,
                 milliseconds - clock.previousMilliseconds, cpuMilliseconds,
                 cpuMilliseconds - clock.previousCpuMilliseconds, phase);
    // The previous values start at 0, so the first mark's deltas equal its totals.
    clock.previousMilliseconds = milliseconds;
    clock.previousCpuMilliseconds = cpuMilliseconds;
}

} // namespace halvane
