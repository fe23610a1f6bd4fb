# CPack runs this on the Debian package's staged files before it packs them (CPACK_PRE_BUILD_SCRIPTS):
# every program is stripped as Debian's dh_strip strips one, of its symbols and of the compiler's
# .comment and .note sections, which CPack's own stripping keeps. CPACK_TARVENIX_STRIP names strip.
file(GLOB programs ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/bin/*
    ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/libexec/tarvenix/*)
if(NOT programs)
    message(FATAL_ERROR "No program found to strip in ${CPACK_TEMPORARY_DIRECTORY}")
endif()
foreach(program IN LISTS programs)
    execute_process(
        COMMAND ${CPACK_TARVENIX_STRIP} --remove-section=.comment --remove-section=.note ${program}
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()
