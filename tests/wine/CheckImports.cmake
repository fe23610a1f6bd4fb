# Fails unless PROGRAM imports DLLs of Windows itself only, so that it runs as one file with
# nothing beside it.
#
#   cmake -DPROGRAM=<exe> -DOBJDUMP=<x86_64-w64-mingw32-objdump> -P CheckImports.cmake

cmake_minimum_required(VERSION 3.25)

# Part of every Windows the program runs on (Windows 10 and later); compared without case.
set(system_dlls
    advapi32.dll comdlg32.dll d3d9.dll dwmapi.dll dwrite.dll gdi32.dll imm32.dll kernel32.dll
    msvcrt.dll netapi32.dll ole32.dll oleaut32.dll setupapi.dll shell32.dll shlwapi.dll
    user32.dll userenv.dll uxtheme.dll version.dll winmm.dll ws2_32.dll wtsapi32.dll
    authz.dll mpr.dll shcore.dll d3d11.dll dxgi.dll ntdll.dll)
list(TRANSFORM system_dlls TOLOWER)

execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${OBJDUMP} -p ${PROGRAM} failed")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" lines "${headers}")
if(NOT lines)
    message(FATAL_ERROR "no imported DLL found in ${PROGRAM}")
endif()
set(imports "")
set(foreign "")
foreach(line IN LISTS lines)
    string(REGEX REPLACE "^DLL Name: " "" dll "${line}")
    string(STRIP "${dll}" dll)
    string(TOLOWER "${dll}" dll)
    list(APPEND imports ${dll})
    if(NOT dll IN_LIST system_dlls AND NOT dll MATCHES "^api-ms-win-")
        list(APPEND foreign ${dll})
    endif()
endforeach()
list(JOIN imports " " shown)
message(STATUS "imports: ${shown}")
if(foreign)
    message(FATAL_ERROR "imports DLLs that Windows does not have: ${foreign}")
endif()
