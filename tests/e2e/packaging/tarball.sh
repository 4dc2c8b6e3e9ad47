#!/usr/bin/env bash
# The tarball of a build, unpacked in a directory of its own, plays from anywhere: the game
# finds the data set beside itself, without any of the desktop's data directories.
#   tarball.sh BUILD_DIR GAME_DIR DATA_DIR
# GAME_DIR and DATA_DIR: where the build installs the game and its data set, relative to the
# prefix (bin and share/kestrum, or Debian's games and share/games/kestrum); empty when outside.
set -euo pipefail
build=$1 game_dir=$2 data_dir=$3
[ -n "$game_dir" ] && [ -n "$data_dir" ] ||
  { echo "skipped: this build installs the game or its data outside the prefix"; exit 77; }
work=$(mktemp -d /tmp/kestrum-tarball-XXXXXX)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -G TGZ -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; exit 1; }
mkdir "$work/unpacked" "$work/elsewhere"
tar -xzf "$work"/out/kestrum-*.tar.gz -C "$work/unpacked"
top=$(find "$work/unpacked" -mindepth 1 -maxdepth 1)
for file in "$game_dir/kestrum" bin/kestrum-pic "$data_dir/da5.dat" "$data_dir/da6.dat" \
  share/man/man6/kestrum.6.gz share/man/man1/kestrum-pic.1.gz share/doc/kestrum/copyright; do
  [ -f "$top/$file" ] || { echo "the tarball has no $file" >&2; exit 1; }
done

cd "$work/elsewhere"
status=0
XDG_DATA_HOME="$work/none" XDG_DATA_DIRS="$work/none" "$top/$game_dir/kestrum" --headless \
  --dump-at 100:unpacked.png --stop-after 150 2>errors || status=$?
if [ "$status" -ne 0 ] || [ -s errors ]; then
  echo "the unpacked game failed (status $status):" >&2
  cat errors >&2
  exit 1
fi
# The same screen as the build's own game on the build's data set.
"$build/src/kestrum" --headless --data "$build/data" --dump-at 100:built.png --stop-after 150
cmp unpacked.png built.png
echo "the unpacked game plays: $(basename "$top")"
