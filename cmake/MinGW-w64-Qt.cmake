# Cross-compiling the window for 64-bit Windows: Qt's own toolchain file from the static Qt for
# MinGW-w64 that cmake/windows-qt.sh builds, which loads the project's compiler settings
# (MinGW-w64-x86_64.cmake) and lets find_package() see Qt outside the MinGW root.
#
#   cmake --preset windows      (or -DCMAKE_TOOLCHAIN_FILE=cmake/MinGW-w64-Qt.cmake)
#
# Qt's prefix is TARVENIX_WINDOWS_QT when set (in the environment or the cache), else the one
# cmake/windows-qt.sh --prefix names. The script must have built it: ./build.sh windows does.
if(NOT TARVENIX_WINDOWS_QT)
    if(DEFINED ENV{TARVENIX_WINDOWS_QT} AND NOT "$ENV{TARVENIX_WINDOWS_QT}" STREQUAL "")
        set(TARVENIX_WINDOWS_QT "$ENV{TARVENIX_WINDOWS_QT}")
    else()
        execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/windows-qt.sh --prefix
            OUTPUT_VARIABLE TARVENIX_WINDOWS_QT OUTPUT_STRIP_TRAILING_WHITESPACE
            RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "cmake/windows-qt.sh --prefix failed: ${result}")
        endif()
    endif()
endif()
if(NOT EXISTS "${TARVENIX_WINDOWS_QT}/.complete")
    message(FATAL_ERROR "Qt for Windows is not built in ${TARVENIX_WINDOWS_QT}: run "
        "cmake/windows-qt.sh (about 45 minutes on two cores), or ./build.sh windows")
endif()
# try_compile() projects read this file again; they get the prefix from here.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TARVENIX_WINDOWS_QT)

set(QT_CHAINLOAD_TOOLCHAIN_FILE ${CMAKE_CURRENT_LIST_DIR}/MinGW-w64-x86_64.cmake)
include(${TARVENIX_WINDOWS_QT}/lib/cmake/Qt6/qt.toolchain.cmake)

# Qt's Gui needs zlib; Debian's MinGW zlib comes as a static library and as an import library
# of zlib1.dll, and FindZLIB would take the latter. The program carries no DLL of its own.
set(ZLIB_USE_STATIC_LIBS ON)
