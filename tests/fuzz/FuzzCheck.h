#pragma once

#include <cstdio>
#include <cstdlib>

namespace halvane::fuzz {

/// Stops the run when a property of a parser's result does not hold. libFuzzer takes the abort for
/// a crash, so the input is kept as a reproducer like any memory error.
[[noreturn]] inline void failBrokenProperty(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: broken property: %s\n", file, line, condition);
    std::abort();
}

} // namespace halvane::fuzz

/// Checks a property of a parser's result in a fuzz target; a false condition is a finding.
#define FUZZ_REQUIRE(condition)                                                                              \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            ::halvane::fuzz::failBrokenProperty(#condition, __FILE__, __LINE__);                             \
        }                                                                                                    \
    } while (false)
