# Where an install puts things, who the project is, and where it lives on the web.
include(GNUInstallDirs)

# Debian keeps games apart: the game in /usr/games, its data in /usr/share/games.
if(KESTRUM_DEBIAN_LAYOUT)
  set(game_directory games)
  set(data_directory ${CMAKE_INSTALL_DATADIR}/games/kestrum)
else()
  set(game_directory ${CMAKE_INSTALL_BINDIR})
  set(data_directory ${CMAKE_INSTALL_DATADIR}/kestrum)
endif()
set(KESTRUM_INSTALL_GAMEDIR ${game_directory}
    CACHE STRING "Where kestrum and kestrum-pic are installed, relative to the prefix")
set(KESTRUM_INSTALL_DATADIR ${data_directory}
    CACHE STRING "The game's data directory, relative to the prefix")
foreach(directory KESTRUM_INSTALL_GAMEDIR KESTRUM_INSTALL_DATADIR)
  if(IS_ABSOLUTE "${${directory}}")
    message(FATAL_ERROR "${directory} is relative to the prefix, not '${${directory}}'")
  endif()
endforeach()
# The game looks in the data directory last, and before that in the same directory seen from
# where the program is, so that a moved or unpacked install still finds its data.
set(KESTRUM_DATA_DIR ${CMAKE_INSTALL_PREFIX}/${KESTRUM_INSTALL_DATADIR})
file(RELATIVE_PATH KESTRUM_DATA_FROM_EXECUTABLE ${CMAKE_INSTALL_PREFIX}/${KESTRUM_INSTALL_GAMEDIR}
     ${KESTRUM_DATA_DIR})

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
