# Creates or stops the private Wine prefix of a Windows cross build's test run; ctest runs it
# before the first test and after the last (see TarvenixWine.cmake).
#
#   cmake -DACTION=create -DEMULATOR=<the tests' Wine command, words separated by |> -P WinePrefix.cmake
#   cmake -DACTION=stop -DPREFIX=<prefix folder> -DWINESERVER=<wineserver> -P WinePrefix.cmake
#
# create: sets the prefix up (a new one takes several seconds), quietly unless it fails.
# stop: ends the prefix's wineserver and every Wine process it serves, and waits until they
# are gone; nothing to do when none runs.

if(ACTION STREQUAL "create")
    string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
    execute_process(COMMAND ${EMULATOR} wineboot --init
        RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(failed)
        message(FATAL_ERROR "Could not set up the Wine prefix (${failed}):\n${output}")
    endif()
elseif(ACTION STREQUAL "stop")
    set(ENV{WINEPREFIX} "${PREFIX}")
    # --kill fails when no wineserver runs for the prefix: then there is nothing to wait for.
    execute_process(COMMAND "${WINESERVER}" --kill RESULT_VARIABLE notRunning
        OUTPUT_QUIET ERROR_QUIET)
    if(NOT notRunning)
        execute_process(COMMAND "${WINESERVER}" --wait)
    endif()
else()
    message(FATAL_ERROR "ACTION must be create or stop")
endif()
