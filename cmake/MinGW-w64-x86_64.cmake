# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix):
#
#   cmake --preset windows      (or -DCMAKE_TOOLCHAIN_FILE=cmake/MinGW-w64-x86_64.cmake)
#
# The posix flavour of the compiler is the one with std::thread and floating-point
# std::from_chars/std::to_chars. Executables are linked statically, so they run under Wine or
# on Windows without the compiler's DLLs beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TARVENIX_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TARVENIX_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARVENIX_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TARVENIX_MINGW_TRIPLET}-windres)

# Libraries and headers only from the target's tree; programs (code generators) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${TARVENIX_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
