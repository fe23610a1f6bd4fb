# Instrumented builds, switched on for the whole build at the top level so that every target,
# ours or built from a third party's sources, is compiled the same way.
#
#   tarvenix_enable_sanitizers()
#
# TARVENIX_SANITIZE: AddressSanitizer and UndefinedBehaviorSanitizer; the first undefined
# behaviour stops the program.
# TARVENIX_BUILD_FUZZERS: the code is also instrumented for libFuzzer's coverage (clang only);
# the fuzzer executables themselves link -fsanitize=fuzzer.

function(tarvenix_enable_sanitizers)
    if(MSVC)
        if(TARVENIX_SANITIZE OR TARVENIX_BUILD_FUZZERS)
            message(FATAL_ERROR "The sanitizer and fuzzer builds need GCC or clang")
        endif()
        return()
    endif()
    if(TARVENIX_BUILD_FUZZERS)
        if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
            message(FATAL_ERROR "The fuzzers need clang: configure with CMAKE_CXX_COMPILER=clang++")
        endif()
        add_compile_options(-fsanitize=fuzzer-no-link)
    endif()
    if(TARVENIX_SANITIZE OR TARVENIX_BUILD_FUZZERS)
        add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                            -fno-omit-frame-pointer)
        add_link_options(-fsanitize=address,undefined)
    endif()
endfunction()
