# Strict warnings for every target of this project, and the optional sanitizer build.
#
#   tarvenix_set_warnings(<target>)
#
# Apply it to each target we compile ourselves; third-party headers are pulled in as
# system headers by their imported targets, so they do not trip -Werror.

function(tarvenix_set_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /WX /permissive-)
    else()
        target_compile_options(${target} PRIVATE
            -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
            -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual -Werror)
    endif()
    if(TARVENIX_SANITIZE AND NOT MSVC)
        target_compile_options(${target} PRIVATE
            -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()
