# Strict warnings for every target of this project.
#
#   tarvenix_set_warnings(<target>)
#
# Apply it to each target we compile ourselves; third-party headers are pulled in as system
# headers by their imported targets, so they raise no warnings of ours. Warnings become errors
# only where COMPILE_WARNING_AS_ERROR is set (CMAKE_COMPILE_WARNING_AS_ERROR in the presets that
# CI and `build.sh test` use), so a newer compiler's new warning never breaks a user's build.

function(tarvenix_set_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /permissive-)
    else()
        target_compile_options(${target} PRIVATE
            -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
            -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual)
    endif()
endfunction()
