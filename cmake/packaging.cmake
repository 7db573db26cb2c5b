# The release packages of the Windows saver, made by `cmake --build --preset mingw --target package`:
#   orvik-kv27-<version>-setup.exe  a 64-bit NSIS installer: the saver into the system folder, made
#                                   the current saver, with an Apps / Add or Remove Programs entry;
#   orvik-kv27-<version>.zip        the saver, a short readme and the licence, to use as they are.
# Both take their version from project(... VERSION ...).

# A release is signed when KV27_SIGNING_PFX names a PKCS#12 file (certificate and key), with
# its password in KV27_SIGNING_PASSWORD_FILE (one line; a final newline is not part of it) and
# optionally a timestamp server: the saver before it is packed (so the ZIP holds the signed
# one too), the uninstaller and the installer, SHA-256, with osslsigncode. The password goes to
# osslsigncode as the file, never on a command line.
set(KV27_SIGNING_PFX "" CACHE FILEPATH "PKCS#12 file to sign the release with (empty: unsigned)")
set(KV27_SIGNING_PASSWORD_FILE "" CACHE FILEPATH "File holding the PKCS#12 file's password")
set(KV27_SIGNING_TIMESTAMP_URL "" CACHE STRING "RFC 3161 timestamp server for the signatures (optional)")

# The readme comes in two forms: the ZIP's, for a saver used as it is, and the program
# folder's, for the installed copy; only the latter carries the line by which the installer
# and uninstaller know the file as theirs.
set(KV27_README_MARKER_LINE "Installed by the ORVIK KV27 setup (readme id 4f7c2e91-b0d5-4c3a-9e86-51a7d2f0c3b8).")
function(kv27_configure_readme output use remove marker)
    string(CONFIGURE "${use}" KV27_README_USE @ONLY)
    string(CONFIGURE "${remove}" KV27_README_REMOVE @ONLY)
    set(KV27_README_MARKER "${marker}")
    configure_file(${PROJECT_SOURCE_DIR}/resources/README.txt.in ${output} @ONLY NEWLINE_STYLE CRLF)
endfunction()
kv27_configure_readme(${CMAKE_BINARY_DIR}/generated/README.txt [[
Install: right-click orvik-kv27.scr and choose "Install" ("Installieren" on a
German Windows). Or copy it into C:\Windows\System32 and pick "ORVIK KV27" in
the Screen Saver settings. It needs no other file.

The installer (orvik-kv27-@PROJECT_VERSION@-setup.exe) makes ORVIK KV27 the
current saver and writes the default settings for the account that runs the
installer only. Another user picks "ORVIK KV27" in the Screen Saver settings
(control desk.cpl,,@screensaver) and opens its "Settings" once ("OK" keeps the
defaults); until then the saver asks them to configure it first. Uninstalling
from Apps gives back the saver chosen before.]] [[
Remove: delete orvik-kv27.scr. The dialog's delete button removes the settings.]] "")
set(KV27_INSTALLED_README ${CMAKE_BINARY_DIR}/generated/installed/README.txt)
kv27_configure_readme(${KV27_INSTALLED_README} [[
This copy was installed by the ORVIK KV27 setup: the saver is
C:\Windows\System32\orvik-kv27.scr, it is the current screen saver, and the
account that ran the setup has the default settings. Another user picks
"ORVIK KV27" in the Screen Saver settings (control desk.cpl,,@screensaver) and
opens its "Settings" once ("OK" keeps the defaults); until then the saver asks
them to configure it first.]] [[
Remove: uninstall "ORVIK KV27 Bildschirmschoner" under Settings > Apps (or
Control Panel > Programs and Features). That removes the saver and this folder
and gives back the saver chosen before; the settings stay (the dialog's delete
button removes them).]] "\n${KV27_README_MARKER_LINE}")

# What both packages hold: the saver as built (no stripping: it stays byte-identical), the
# ZIP's readme and the licence, both with Windows line ends; the installer takes the program
# folder's readme from the build folder.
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
set(CPACK_NSIS_INSTALLED_README ${KV27_INSTALLED_README})
set(CPACK_NSIS_README_MARKER "${KV27_README_MARKER_LINE}")
set(CPACK_NSIS_COPYRIGHT "© ${KV27_COPYRIGHT}")

# Signing: one script signs a file given as KV27_SIGN_FILE (makensis's !finalize and
# !uninstfinalize hand it the installer and the uninstaller) or, run by CPack before it packs,
# the saver in its staging folder.
set(CPACK_NSIS_SIGN_SCRIPT "")
set(CPACK_NSIS_CMAKE_COMMAND ${CMAKE_COMMAND})
if(KV27_SIGNING_PFX)
    find_program(KV27_OSSLSIGNCODE osslsigncode REQUIRED)
    foreach(file KV27_SIGNING_PFX KV27_SIGNING_PASSWORD_FILE)
        if(${file} AND NOT EXISTS "${${file}}")
            message(FATAL_ERROR "${file}: no such file: ${${file}}")
        endif()
    endforeach()
    set(KV27_SIGN_SCRIPT ${CMAKE_BINARY_DIR}/generated/sign.cmake)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/sign.cmake.in ${KV27_SIGN_SCRIPT} @ONLY)
    set(CPACK_PRE_BUILD_SCRIPTS ${KV27_SIGN_SCRIPT})
    set(CPACK_NSIS_SIGN_SCRIPT ${KV27_SIGN_SCRIPT})
endif()

# The installer's name differs from the ZIP's only by "-setup"; CPack reads this file once per generator.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/generated/package_names.cmake)
file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} CONTENT [[
if(CPACK_GENERATOR STREQUAL "NSIS")
    set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
endif()
]] @ONLY)

include(CPack)
