# The hardening flags of Debian's own packages (dpkg-buildflags).
#
#   tarvenix_enable_hardening()
#
# With TARVENIX_HARDENING (on by default), every target of the build gets a stack protector,
# the C library's checked functions (_FORTIFY_SOURCE=2, which needs optimisation and so is left
# out of Debug builds) and relocations made read-only once loaded (RELRO). Linux only, and not
# with TARVENIX_SANITIZE, whose checks are finer. Called once, at the top level.
#
# Binding every symbol at load (-z now, "full RELRO") is left out: counted by the start-up
# benchmark (bench/startup.py --instructions), it adds work before the window appears.

function(tarvenix_enable_hardening)
    if(NOT TARVENIX_HARDENING OR TARVENIX_SANITIZE OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
        return()
    endif()
    add_compile_options(-fstack-protector-strong
                        "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
    add_link_options(-Wl,-z,relro)
endfunction()
