# The native Linux build: the shared renderer library (renderer/CMakeLists.txt), the
# XScreenSaver hack in hack/, the renderer's tests in tests/ and the hack's in tests/hack/,
# its bench in bench/hack/, install rules and a DEB package.
# KV27_SANITIZE builds everything with AddressSanitizer and UBSan (the linux-asan preset).
option(KV27_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(KV27_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
find_package(X11 REQUIRED)

add_subdirectory(renderer)
add_subdirectory(hack)
add_subdirectory(bench/hack)

include(CTest)
if(BUILD_TESTING)
    add_subdirectory(tests)
endif()
