# Where an install puts things, who the project is, and where it lives on the web.
include(GNUInstallDirs)

# Debian keeps games apart: the game in /usr/games, its data in /usr/share/games. The picture
# tool is no game: it stays in bin/ with its page in section 1.
if(KESTRUM_DEBIAN_LAYOUT)
  set(game_directory games)
  set(data_directory ${CMAKE_INSTALL_DATADIR}/games/kestrum)
else()
  set(game_directory ${CMAKE_INSTALL_BINDIR})
  set(data_directory ${CMAKE_INSTALL_DATADIR}/kestrum)
endif()
# Empty, each follows the layout, also when a build is configured again for the other one.
set(KESTRUM_INSTALL_GAMEDIR ""
    CACHE STRING "Where kestrum is installed, relative to the prefix or absolute (empty: by the layout)")
set(KESTRUM_INSTALL_DATADIR ""
    CACHE STRING "The game's data directory, relative to the prefix or absolute (empty: by the layout)")
if(NOT KESTRUM_INSTALL_GAMEDIR)
  set(KESTRUM_INSTALL_GAMEDIR ${game_directory})
endif()
if(NOT KESTRUM_INSTALL_DATADIR)
  set(KESTRUM_INSTALL_DATADIR ${data_directory})
endif()
# Each directory given relative to the prefix or absolute (as GNUInstallDirs allows, and as
# builds that install every package under a prefix of its own pass them), in full.
foreach(directory GAMEDIR DATADIR)
  cmake_path(ABSOLUTE_PATH KESTRUM_INSTALL_${directory} BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}"
             NORMALIZE OUTPUT_VARIABLE KESTRUM_INSTALL_FULL_${directory})
endforeach()
# Modes of their own in the packages, whatever the umask of the build or of cpack: programs
# 755 and every other file 644 (install()'s own), directories 755 (what CMake makes takes the
# umask, so cpack sets them once the files are staged).
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_modes.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_member_modes.cmake)
# The game looks in the data directory last, and before that in the same directory seen from
# where the program is, so that a moved or unpacked install still finds its data.
set(KESTRUM_DATA_DIR ${KESTRUM_INSTALL_FULL_DATADIR})
file(RELATIVE_PATH KESTRUM_DATA_FROM_EXECUTABLE ${KESTRUM_INSTALL_FULL_GAMEDIR} ${KESTRUM_DATA_DIR})

set(KESTRUM_HOMEPAGE "https://github.com/kestrum/kestrum"
    CACHE STRING "The project's home page, named in the package and the metainfo")
# Empty, these two follow the home page (and the version), whatever it is set to later.
set(KESTRUM_BUG_TRACKER "" CACHE STRING "Where bugs are reported (empty: HOMEPAGE/issues)")
set(KESTRUM_SCREENSHOTS_URL ""
    CACHE STRING "Where this version's docs/images is published (empty: at its tag, vVERSION)")
if(NOT KESTRUM_BUG_TRACKER)
  set(KESTRUM_BUG_TRACKER "${KESTRUM_HOMEPAGE}/issues")
endif()
if(NOT KESTRUM_SCREENSHOTS_URL)
  set(KESTRUM_SCREENSHOTS_URL "${KESTRUM_HOMEPAGE}/raw/v${PROJECT_VERSION}/docs/images")
endif()
set(KESTRUM_MAINTAINER "The kestrum developers <kestrum@users.noreply.github.com>"
    CACHE STRING "The maintainer named in the Debian package: name <address>")
# The Debian package's own revision, after the version; a new package of the same version
# counts it up.
set(KESTRUM_DEBIAN_REVISION 1)
