# What a Linux installation adds to the program and its desktop files (app/CMakeLists.txt): the
# manual pages, and for the Debian package the copyright and changelog files. Then the Debian
# package itself, made from the build folder by CPack:
#
#   cpack -G DEB --config <build>/CPackConfig.cmake      (or ./build.sh package)
#
# Its dependencies are read off the installed binary by dpkg-shlibdeps (dpkg-dev, file).

include(GNUInstallDirs)

set(TARVENIX_PACKAGE_NAME tarvenix)
# The maker, as the packages of both systems name it.
set(TARVENIX_PUBLISHER Velmorin)
set(TARVENIX_MAINTAINER "Velmorin <tarvenix@velmorin.example>"
    CACHE STRING "The package's maintainer, as a name and an e-mail address")

find_program(TARVENIX_GZIP_PROGRAM gzip REQUIRED)

# Compresses `input` into `output` at configure time, as Debian wants it: best compression, and
# neither the file's name nor its time in the header, so that equal inputs give equal bytes.
function(tarvenix_gzip input output)
    execute_process(
        COMMAND ${TARVENIX_GZIP_PROGRAM} -9 -n -c ${input}
        OUTPUT_FILE ${output}
        RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "gzip failed on ${input}")
    endif()
endfunction()

if(UNIX AND NOT APPLE)
    set(doc_dir ${CMAKE_BINARY_DIR}/doc)

    # The manual page in English and in Spanish.
    configure_file(${TARVENIX_RESOURCES_DIR}/tarvenix.1.in ${doc_dir}/man1/tarvenix.1 @ONLY)
    configure_file(${TARVENIX_RESOURCES_DIR}/tarvenix.es.1.in ${doc_dir}/es/man1/tarvenix.1 @ONLY)
    foreach(folder IN ITEMS man1 es/man1)
        tarvenix_gzip(${doc_dir}/${folder}/tarvenix.1 ${doc_dir}/${folder}/tarvenix.1.gz)
        install(FILES ${doc_dir}/${folder}/tarvenix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/${folder})
    endforeach()

    file(WRITE ${doc_dir}/changelog
        "${TARVENIX_PACKAGE_NAME} (${PROJECT_VERSION}) unstable; urgency=medium\n"
        "\n"
        "  * Release ${PROJECT_VERSION}.\n"
        "\n"
        " -- ${TARVENIX_MAINTAINER}  ${TARVENIX_RELEASE_RFC2822}\n")
    tarvenix_gzip(${doc_dir}/changelog ${doc_dir}/changelog.gz)
    string(SUBSTRING "${TARVENIX_RELEASE_DATE}" 0 4 TARVENIX_RELEASE_YEAR)
    configure_file(${TARVENIX_RESOURCES_DIR}/copyright.in ${doc_dir}/copyright @ONLY)
    install(FILES ${doc_dir}/copyright ${doc_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${TARVENIX_PACKAGE_NAME})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${TARVENIX_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR ${TARVENIX_PUBLISHER})
set(CPACK_PACKAGE_CONTACT ${TARVENIX_MAINTAINER})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "exact data-size converter for the desktop")
set(CPACK_PACKAGE_DESCRIPTION
    "Tarvenix converts a data size given in bytes, kilobytes, megabytes, gigabytes\n"
    "or terabytes (each 1024 times the one before) into all five units at once,\n"
    "written with the user's own decimal and thousands separators, and saves the\n"
    "result to a text file. It also measures files and folders: dropped on its\n"
    "window, opened with it from the file manager or named on its command line,\n"
    "their exact total size in bytes goes into the conversion. Its window and\n"
    "texts are in Spanish.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_HOMEPAGE_URL ${TARVENIX_WEB_ADDRESS})
set(CPACK_TARVENIX_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StripPackagePrograms.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TARVENIX_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the window needs beyond the libraries; dpkg-shlibdeps appends those to Depends.
# - A narrow face for the window font: the captions fit their fixed boxes only in a face as narrow
#   as Liberation Sans Narrow (fonts-liberation), or Nimbus Sans Narrow (fonts-urw-base35), which
#   the window also takes; in Qt's regular sans-serif they are cut off.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation | fonts-urw-base35")
# - Qt's own texts in Spanish (the context menus, the save dialog, "Aceptar"): without them those
#   are English, and everything works.
# - Qt's Wayland plug-in: needed only on a Wayland session without X (no Xwayland); elsewhere the
#   window opens through X, whose plug-in comes with libqt6gui6.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland")
# Files get 0644 and folders 0755 whatever the umask of the one who builds.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

include(CPack)
