# The date of this release, for the AppStream metadata and the package's changelog.
#
#   tarvenix_release_date(<date-var> <rfc2822-var>)
#
# The moment is SOURCE_DATE_EPOCH when the environment sets it (reproducible builds), else the
# time of the last git commit, else the time of configuring. <date-var> receives its UTC day as
# 2026-12-16, <rfc2822-var> the moment as "Wed, 16 Dec 2026 04:23:42 +0000".
#
# A new commit re-runs the configuration, so that a build never carries an older commit's date.

function(tarvenix_release_date date_var rfc2822_var)
    set(epoch "")
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
        set(epoch "$ENV{SOURCE_DATE_EPOCH}")
    else()
        find_package(Git QUIET)
        if(GIT_FOUND)
            execute_process(
                COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE failed ERROR_QUIET)
            if(failed)
                set(epoch "")
            endif()
            execute_process(
                COMMAND ${GIT_EXECUTABLE} rev-parse --path-format=absolute --git-path logs/HEAD
                WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                OUTPUT_VARIABLE head_log OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE failed ERROR_QUIET)
            if(NOT failed AND EXISTS "${head_log}")
                set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${head_log}")
            endif()
        endif()
    endif()

    # string(TIMESTAMP) formats SOURCE_DATE_EPOCH when it is set, the current time otherwise.
    set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
    set(had_epoch FALSE)
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
        set(had_epoch TRUE)
    endif()
    if(NOT epoch STREQUAL "")
        set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
    endif()
    string(TIMESTAMP date "%Y-%m-%d" UTC)
    string(TIMESTAMP rfc2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)
    if(had_epoch)
        set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
    else()
        unset(ENV{SOURCE_DATE_EPOCH})
    endif()

    set(${date_var} "${date}" PARENT_SCOPE)
    set(${rfc2822_var} "${rfc2822}" PARENT_SCOPE)
endfunction()
