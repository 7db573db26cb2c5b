# The release packages of the Windows saver, made by `cmake --build --preset mingw --target package`:
#   orvik-kv27-<version>-setup.exe  a 64-bit NSIS installer: the saver into the system folder, made
#                                   the current saver, with an Apps / Add or Remove Programs entry;
#   orvik-kv27-<version>.zip        the saver, a short readme and the licence, to use as they are.
# Both take their version from project(... VERSION ...).

# What both packages hold: the saver as built (no stripping: it stays byte-identical), the
# readme and the licence, both with Windows line ends.
configure_file(${PROJECT_SOURCE_DIR}/resources/README.txt.in ${CMAKE_BINARY_DIR}/generated/README.txt
    @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/generated/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
install(TARGETS orvik-kv27 RUNTIME DESTINATION .)
install(FILES ${CMAKE_BINARY_DIR}/generated/README.txt ${CMAKE_BINARY_DIR}/generated/LICENSE.txt DESTINATION .)

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME orvik-kv27)
set(CPACK_PACKAGE_VENDOR Mirowald)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME orvik-kv27-${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY "ORVIK KV27")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "ORVIK KV27")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)

# The installer script is ours (cmake/nsis/NSIS.template.in): CPack's own adds Start-menu and PATH
# pages a saver has no use for. It reads the variables below.
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/nsis)
set(CPACK_NSIS_PACKAGE_NAME "ORVIK KV27")
set(CPACK_NSIS_DISPLAY_NAME "ORVIK KV27 Bildschirmschoner")
set(CPACK_NSIS_SAVER_FILE orvik-kv27.scr)
set(CPACK_NSIS_UNINSTALL_NAME uninstall)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/resources/orvik-kv27.ico)
# The welcome and finish pages' side picture (164 x 314), made by tools/make_config_picture.py.
set(CPACK_NSIS_SIDE_PICTURE ${PROJECT_SOURCE_DIR}/resources/installer_side.bmp)

# The installer's name differs from the ZIP's only by "-setup"; CPack reads this file once per generator.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/generated/package_names.cmake)
file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} CONTENT [[
if(CPACK_GENERATOR STREQUAL "NSIS")
    set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
endif()
]] @ONLY)

include(CPack)
