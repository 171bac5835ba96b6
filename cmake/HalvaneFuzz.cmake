# HALVANE_BUILD_FUZZERS: the libFuzzer programs of tests/fuzz/, one per parser. Everything in the
# tree is compiled with coverage feedback for the fuzzer (fuzzer-no-link) and with AddressSanitizer
# and UndefinedBehaviorSanitizer; only the fuzz programs link the fuzzer's own main. Needs clang and
# a build folder of its own (tests/fuzz/run uses build-fuzz/).
option(HALVANE_BUILD_FUZZERS "Build the libFuzzer programs of tests/fuzz (clang only)" OFF)

if(HALVANE_BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "HALVANE_BUILD_FUZZERS needs clang (e.g. -DCMAKE_CXX_COMPILER=clang++-14)")
    endif()
    if(HALVANE_SANITIZE)
        message(FATAL_ERROR "HALVANE_BUILD_FUZZERS already builds with the sanitizers: leave HALVANE_SANITIZE off")
    endif()
    # Undefined behaviour stops the run like a memory error does, so it is reported as a finding.
    add_compile_options(
        -fsanitize=fuzzer-no-link,address,undefined
        -fno-sanitize-recover=undefined
        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
