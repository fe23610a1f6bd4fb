# The Windows Installer package, made by msitools' wixl (Debian's package wixl) from
# resources/Tarvenix.wxs.in as part of the build: <build>/tarvenix-VERSION-x64.msi, holding the
# stripped program files of TARVENIX_WINDOWS_PROGRAMS.
#
# TARVENIX_MSI_COMMAND is wixl's command line for this source and these files without the
# version and the output; append
#   -D Version=A.B.C -D NextVersion=A.B.C+1 -D VersionText=VERSION -o OUT.msi
# (the three-field form below, the next one, and the project's version) to make a package (the installer test makes an older one and a rebuilt one so).
# TARVENIX_MSI_PROGRAM_FILES names the files the package puts into the installation folder.

# Every program that goes into the installation folder, a target of this project each; the
# shortcuts start tarvenix.exe. A program missing here is left out with a warning.
set(TARVENIX_WINDOWS_PROGRAMS tarvenix tarvenix-worker tarvenix-dialog)

find_program(TARVENIX_WIXL wixl REQUIRED)

# Windows Installer compares versions by three fields (below 256, 256 and 65536) and ignores a
# fourth, so a version 1.2.3.4 is given as 1.2.3004: the build field is patch * 1000 + tweak, which keeps
# the order of every version with a tweak below 1000 and a patch below 65.
if(PROJECT_VERSION_PATCH GREATER 64 OR PROJECT_VERSION_TWEAK GREATER 999
        OR PROJECT_VERSION_MAJOR GREATER 255 OR PROJECT_VERSION_MINOR GREATER 255)
    message(FATAL_ERROR "Version ${PROJECT_VERSION} does not fit the installer's three fields")
endif()
set(tweak ${PROJECT_VERSION_TWEAK})
if(tweak STREQUAL "")
    set(tweak 0)
endif()
math(EXPR build_field "${PROJECT_VERSION_PATCH} * 1000 + ${tweak}")
set(TARVENIX_MSI_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${build_field})
# Where the range of versions that count as this one ends (a rebuilt package replaces one of the
# same version).
math(EXPR next_build_field "${build_field} + 1")
set(TARVENIX_MSI_NEXT_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${next_build_field})

# wixl takes files only by paths relative to its source: the source, the icon and the programs
# are put together in one folder.
set(msi_folder ${CMAKE_BINARY_DIR}/msi)
set(program_folder ${msi_folder}/programs)
set(TARVENIX_MSI_COMPONENTS "")
set(TARVENIX_MSI_COMPONENT_REFS "")
set(TARVENIX_MSI_PROGRAM_FILES "")
set(built_programs "")
set(stripped_programs "")
set(strip_commands "")
foreach(program IN LISTS TARVENIX_WINDOWS_PROGRAMS)
    if(NOT TARGET ${program})
        message(WARNING "${program} is not built here: the installer goes without it")
        continue()
    endif()
    set(file ${program}.exe)
    string(REPLACE "-" "_" id ${file})
    string(APPEND TARVENIX_MSI_COMPONENTS
        "          <Component Id=\"${id}\" Guid=\"*\" Win64=\"yes\">\n"
        "            <File Id=\"${id}\" Source=\"programs/${file}\" KeyPath=\"yes\"/>\n"
        "          </Component>\n")
    string(APPEND TARVENIX_MSI_COMPONENT_REFS "      <ComponentRef Id=\"${id}\"/>\n")
    list(APPEND built_programs ${program})
    list(APPEND TARVENIX_MSI_PROGRAM_FILES ${file})
    list(APPEND stripped_programs ${program_folder}/${file})
    list(APPEND strip_commands COMMAND ${CMAKE_STRIP} --strip-all -o ${program_folder}/${file}
        $<TARGET_FILE:${program}>)
endforeach()

set(wxs ${msi_folder}/Tarvenix.wxs)
configure_file(${TARVENIX_RESOURCES_DIR}/Tarvenix.wxs.in ${wxs} @ONLY)
configure_file(${TARVENIX_ICON_FILE} ${msi_folder}/MAINICON.ico COPYONLY)
set(TARVENIX_MSI_COMMAND ${TARVENIX_WIXL} --arch x64 ${wxs})
set(TARVENIX_MSI_FILE ${CMAKE_BINARY_DIR}/tarvenix-${PROJECT_VERSION}-x64.msi)

add_custom_command(OUTPUT ${TARVENIX_MSI_FILE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${program_folder}
    ${strip_commands}
    COMMAND ${TARVENIX_MSI_COMMAND} -D Version=${TARVENIX_MSI_VERSION}
        -D NextVersion=${TARVENIX_MSI_NEXT_VERSION} -D VersionText=${PROJECT_VERSION} -o ${TARVENIX_MSI_FILE}
    DEPENDS ${built_programs} ${wxs} ${msi_folder}/MAINICON.ico
    BYPRODUCTS ${stripped_programs}
    COMMENT "Making the Windows Installer package tarvenix-${PROJECT_VERSION}-x64.msi"
    VERBATIM)
add_custom_target(windows_package ALL DEPENDS ${TARVENIX_MSI_FILE})
