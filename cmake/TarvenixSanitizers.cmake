# Instrumented builds.
#
#   tarvenix_enable_sanitizers()
#
# With TARVENIX_SANITIZE, the whole build (every target, ours or built from a third party's
# sources) gets AddressSanitizer and UndefinedBehaviorSanitizer; the first undefined behaviour
# stops the program. Called once, at the top level.
#
#   tarvenix_instrument_for_fuzzing(<target>)
#
# With TARVENIX_BUILD_FUZZERS, the target is traced for libFuzzer's coverage and built with
# the sanitizers the fuzzers run with. A library calls it for itself when the fuzzers should be
# guided through its code; the fuzzer executables link -fsanitize=fuzzer themselves.

function(tarvenix_enable_sanitizers)
    if(NOT TARVENIX_SANITIZE)
        return()
    endif()
    if(MSVC)
        message(FATAL_ERROR "The sanitizer build needs GCC or clang")
    endif()
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endfunction()

function(tarvenix_instrument_for_fuzzing target)
    if(TARVENIX_BUILD_FUZZERS)
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
    endif()
endfunction()
