# The Windows installer: `cpack -G NSIS` in the Windows build makes
# kestrum-VERSION-windows-x64-setup.exe from the same install tree as the ZIP, with the project's
# own template (packaging/windows/NSIS.template.in: per user or for all users, a Start-menu
# entry, an uninstaller in Apps & features). Included by packaging/windows/CMakeLists.txt
# before CPack.

# CPack looks for NSIS.template.in along its module path: the project's comes first.
set(CPACK_MODULE_PATH ${PROJECT_SOURCE_DIR}/packaging/windows ${CMAKE_MODULE_PATH})
set(CPACK_NSIS_PACKAGE_NAME kestrum)
set(CPACK_NSIS_DISPLAY_NAME kestrum)
set(CPACK_PACKAGE_INSTALL_DIRECTORY kestrum)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY kestrum)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Dodge the missile in a small 320x200 arcade game")
# The licence page shows the copy with Windows' line ends.
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt)
set(CPACK_NSIS_MUI_ICON ${CMAKE_BINARY_DIR}/icons/kestrum.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_BINARY_DIR}/icons/kestrum.ico)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
set(CPACK_NSIS_URL_INFO_ABOUT ${KESTRUM_HOMEPAGE})
set(CPACK_NSIS_HELP_LINK ${KESTRUM_BUG_TRACKER})
set(CPACK_NSIS_LEGAL_COPYRIGHT "${KESTRUM_COPYRIGHT}")

# The installer is named as the ZIP is, with -setup, and has no top folder of the ZIP's (CPack
# would drop it, with a warning): cpack reads this for each generator.
set(nsis_options ${CMAKE_CURRENT_BINARY_DIR}/cpack_nsis_options.cmake)
file(WRITE ${nsis_options}
     "if(CPACK_GENERATOR STREQUAL \"NSIS\")\n"
     "  string(APPEND CPACK_PACKAGE_FILE_NAME -setup)\n"
     "  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)\n"
     "endif()\n")
set(CPACK_PROJECT_CONFIG_FILE ${nsis_options})
