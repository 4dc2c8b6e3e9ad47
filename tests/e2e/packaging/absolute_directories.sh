#!/usr/bin/env bash
# Install directories given absolute, as GNUInstallDirs allows and as builds that give every
# package a prefix of its own pass them, are taken: the programs, the data set and the window
# module go where they say, and the game looks for its data set and its module from where it
# is installed. Configured only: what it installs is the same build's.
#   absolute_directories.sh SOURCE_DIR WORK_DIR C_COMPILER CXX_COMPILER
set -euo pipefail
source_dir=$1 work=$2
rm -rf "$work"
trap 'rm -rf "$work"' EXIT
cmake -S "$source_dir" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER="$3" -DCMAKE_CXX_COMPILER="$4" -DCMAKE_INSTALL_PREFIX=/store/kestrum \
  -DCMAKE_INSTALL_BINDIR=/store/kestrum/programs -DCMAKE_INSTALL_LIBDIR=/store/kestrum/modules \
  -DKESTRUM_INSTALL_DATADIR=/store/kestrum-data >"$work.log" 2>&1 ||
  { cat "$work.log" >&2; rm -f "$work.log"; exit 1; }
rm -f "$work.log"
failed=0
expect() {  # expect WHAT PATTERN FILE...
  grep -q -F -e "$2" "${@:3}" || { echo "no $1: $2" >&2; failed=1; }
}
expect "data directory compiled in" 'KESTRUM_DATA_DIR=\"/store/kestrum-data\"' "$work/build.ninja"
expect "data directory beside the program" 'KESTRUM_DATA_FROM_EXECUTABLE=\"../../kestrum-data\"' \
  "$work/build.ninja"
expect "module beside the program" 'KESTRUM_MODULE_FROM_BINARY=\"../modules/kestrum\"' \
  "$work/build.ninja"
expect "install of the game" '"/store/kestrum/programs" TYPE EXECUTABLE FILES "'"$work"'/src/kestrum"' \
  "$work/packaging/cmake_install.cmake"
expect "install of the data set" 'DESTINATION "/store/kestrum-data" TYPE FILE' \
  "$work/packaging/cmake_install.cmake"
expect "install of the window module" '"/store/kestrum/modules/kestrum" TYPE MODULE' \
  "$work/src/cmake_install.cmake"
[ "$failed" -eq 0 ] && echo "absolute directories taken: programs, modules, data"
exit $failed
