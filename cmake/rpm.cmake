# The RPM package, for Fedora, openSUSE and Mageia: `cpack -G RPM` in a build configured with
# -DCMAKE_INSTALL_PREFIX=/usr (and -DCMAKE_INSTALL_LIBDIR=lib64 where the system keeps 64-bit
# libraries there), the game in /usr/bin and its data set in /usr/share/kestrum. Included by
# packaging/CMakeLists.txt before CPack, after the Debian package's settings it shares.

# The package's own revision, after the version, as the Debian package counts its own.
set(KESTRUM_RPM_RELEASE 1 CACHE STRING "The RPM package's release, after the version")

set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELEASE ${KESTRUM_RPM_RELEASE})
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_GROUP Amusements/Games)
set(CPACK_RPM_PACKAGE_URL ${KESTRUM_HOMEPAGE})
# Fedora's summaries start with a capital, Debian's do not.
set(CPACK_RPM_PACKAGE_SUMMARY "Dodge the missile in a small 320x200 arcade game")
# The same bytes from any build with the same SOURCE_DATE_EPOCH: the build time in the header is
# that time, the build host a fixed word, and no file newer than it (the staged files get that
# time as well, cmake/package_modes.cmake).
set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${KESTRUM_MAINTAINER}
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1
%define _buildhost reproducible")
# Not relocatable: the game looks for its data set in the directory it was built for (and beside
# itself), and the window's module in its library directory.
# (CPack makes every package relocatable unless told; only its RPM generator reads this.)
set(CPACK_PACKAGE_RELOCATABLE OFF)
set(CPACK_RPM_PACKAGE_VENDOR "${CPACK_PACKAGE_VENDOR}")
string(REPLACE "\n.\n" "\n\n" CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
# The libraries it needs come from the programs' and the module's links (libSDL2-2.0.so.0,
# libpng16.so.16, libgif.so.7, libX11.so.6 and the C and C++ libraries, by soname). The window's
# module is the game's own, loaded by path: nothing for other packages to require.
set(CPACK_RPM_PACKAGE_AUTOREQ ON)
set(CPACK_RPM_PACKAGE_AUTOPROV OFF)
# The package owns its own folders only; the system's (the icon theme's, the manual's, the
# completions') belong to the packages that make them.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
    ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications
    ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/metainfo
    ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/bash-completion
    ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/bash-completion/completions
    ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/icons
    ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/icons/hicolor
    ${CMAKE_INSTALL_FULL_MANDIR} ${CMAKE_INSTALL_FULL_MANDIR}/man1 ${CMAKE_INSTALL_FULL_MANDIR}/man6)
foreach(size ${KESTRUM_ICON_SIZES})
  set(icon_directory ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size})
  list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION ${icon_directory} ${icon_directory}/apps)
endforeach()
# Modes set here, not taken from the umask of whoever packs it.
set(CPACK_RPM_DEFAULT_DIR_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_RPM_DEFAULT_USER root)
set(CPACK_RPM_DEFAULT_GROUP root)
kestrum_write_rpm_changelog(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${CMAKE_CURRENT_BINARY_DIR}/changelog.rpm
                            ${KESTRUM_RPM_RELEASE} "${KESTRUM_MAINTAINER}")
set(CPACK_RPM_CHANGELOG_FILE ${CMAKE_CURRENT_BINARY_DIR}/changelog.rpm)
