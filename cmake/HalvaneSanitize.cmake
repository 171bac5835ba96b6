# HALVANE_SANITIZE: builds every target (program, libraries, tests) with AddressSanitizer and
# UndefinedBehaviorSanitizer. Undefined behaviour stops the program like a memory error does, so a
# test cannot pass over it. Meant for a Debug or RelWithDebInfo tree of its own (./test --sanitize).
option(HALVANE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(HALVANE_SANITIZE)
    set(halvane_sanitize_flags
        -fsanitize=address,undefined
        -fno-sanitize-recover=undefined
        -fno-omit-frame-pointer)
    add_compile_options(${halvane_sanitize_flags})
    add_link_options(-fsanitize=address,undefined)
endif()
