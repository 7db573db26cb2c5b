# The native Linux build: the shared renderer and settings table as one library, the
# XScreenSaver hack in hack/, its tests in tests/hack/, its bench in bench/hack/, install
# rules and a DEB package.
# KV27_SANITIZE builds everything with AddressSanitizer and UBSan (the linux-asan preset).
option(KV27_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

add_compile_options(-Wall -Wextra)
if(KV27_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
find_package(X11 REQUIRED)

# The platform-free part of the program: what the Windows saver links too, file for file.
file(GLOB KV27_RENDERER_SOURCES CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/renderer/*.cpp ${PROJECT_SOURCE_DIR}/renderer/parts/*.cpp)
add_library(kv27_renderer STATIC ${KV27_RENDERER_SOURCES} ${PROJECT_SOURCE_DIR}/settings/settings_record.cpp)
target_include_directories(kv27_renderer PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kv27_renderer PUBLIC OpenGL::GL OpenGL::GLU)

add_subdirectory(hack)
add_subdirectory(bench/hack)

include(CTest)
if(BUILD_TESTING)
    add_subdirectory(tests/hack)
endif()
