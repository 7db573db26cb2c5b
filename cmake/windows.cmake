# The Windows build (the mingw preset): the saver orvik-kv27.scr, one self-contained
# executable; its Win32 side as the library kv27_saver, which the tests link too; its
# resources; the installer and ZIP (packaging.cmake); with the tests, the benches in bench/
# and the tools in tools/.
enable_language(RC)

add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
# One self-contained executable: no libstdc++, libgcc or winpthread DLL beside it.
add_link_options(-static -static-libgcc -static-libstdc++)

# The saver's Win32 side but for the entry point, so the tests link the very same code.
file(GLOB KV27_SAVER_SOURCES CONFIGURE_DEPENDS settings/*.cpp shell/*.cpp host/*.cpp)
set(KV27_PLATFORM_SOURCES shell/clock.cpp shell/texture_loader.cpp)
list(TRANSFORM KV27_PLATFORM_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/)
list(REMOVE_ITEM KV27_SAVER_SOURCES ${PROJECT_SOURCE_DIR}/host/host_main.cpp
    ${PROJECT_SOURCE_DIR}/settings/settings_record.cpp ${KV27_PLATFORM_SOURCES})
add_library(kv27_saver STATIC ${KV27_SAVER_SOURCES})
target_link_libraries(kv27_saver PUBLIC kv27_renderer gdi32 user32 advapi32)

# The saver's side of renderer/platform.h. Object files, linked into each program itself,
# so that the renderer's calls into them resolve wherever the linker meets them.
add_library(kv27_platform OBJECT ${KV27_PLATFORM_SOURCES})
target_link_libraries(kv27_platform PUBLIC kv27_saver)

# The version header and the manifest the .rc includes, both with the version of
# project(... VERSION ...). The copyright holder, as LICENSE names it, for the saver's and the
# installer's version resources and the readme.
set(KV27_COPYRIGHT "2026-2027 The ORVIK KV27 developers")
configure_file(resources/version.h.in ${CMAKE_BINARY_DIR}/generated/version.h @ONLY)
configure_file(resources/orvik-kv27.manifest.in ${CMAKE_BINARY_DIR}/generated/orvik-kv27.manifest @ONLY)
# The resources, linked into the saver and into every test that loads them.
add_library(kv27_resources OBJECT resources/orvik-kv27.rc)
target_include_directories(kv27_resources PRIVATE ${PROJECT_SOURCE_DIR}/resources ${CMAKE_BINARY_DIR}/generated)
file(GLOB KV27_RESOURCE_FILES CONFIGURE_DEPENDS
    resources/*.bmp resources/*.ico resources/*.rc resources/*.h settings/dialog_ids.h)
list(APPEND KV27_RESOURCE_FILES ${CMAKE_BINARY_DIR}/generated/version.h ${CMAKE_BINARY_DIR}/generated/orvik-kv27.manifest)
set_source_files_properties(resources/orvik-kv27.rc PROPERTIES OBJECT_DEPENDS "${KV27_RESOURCE_FILES}")

add_executable(orvik-kv27 WIN32 host/host_main.cpp $<TARGET_OBJECTS:kv27_resources>)
target_link_libraries(orvik-kv27 PRIVATE kv27_platform)
set_target_properties(orvik-kv27 PROPERTIES SUFFIX ".scr")

include(cmake/packaging.cmake)

# Built with the tests: they use the GL test window of tests/CMakeLists.txt.
if(BUILD_TESTING)
    add_subdirectory(bench)
    add_subdirectory(tools)
endif()
