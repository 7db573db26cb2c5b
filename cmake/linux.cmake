# The native Linux build (the linux and linux-asan presets): the XScreenSaver hack in hack/
# with its install rules (debian/ at the root builds the Debian package from them), and its
# benches in bench/hack/.
# KV27_SANITIZE builds everything with AddressSanitizer and UBSan (the linux-asan preset).
option(KV27_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

# The hardening Debian builds its packages with, for the release build: checked libc calls,
# a stack protector, and relocations read-only once bound, all at start.
add_compile_options("$<$<CONFIG:Release>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2;-fstack-protector-strong>")
add_link_options("$<$<CONFIG:Release>:LINKER:-z,relro,-z,now>")
if(KV27_SANITIZE)
    # HACK: under the sanitizers GCC 12 warns of maybe-uninitialized members deep inside
    # libstdc++'s <regex>, which are set; the warning stays on in the other builds.
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
                        -Wno-maybe-uninitialized)
    add_link_options(-fsanitize=address,undefined)
endif()

find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
find_package(X11 REQUIRED)

add_subdirectory(hack)
add_subdirectory(bench/hack)

