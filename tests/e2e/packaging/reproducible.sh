#!/usr/bin/env bash
# Two copies of the tree in folders of different names and depths build byte-identical
# stripped programs and window module, build IDs included: nothing of where they were built is
# left in them.
#   reproducible.sh SOURCE_DIR WORK_DIR C_COMPILER CXX_COMPILER
set -euo pipefail
source_dir=$1 work=$2 c_compiler=$3 cxx_compiler=$4
git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1 ||
  { echo "skipped: $source_dir is not a git checkout, whose files this test copies"; exit 77; }
rm -rf "$work"
mkdir -p "$work"
build_copy() {  # build_copy FOLDER: the tree as it stands, built and installed stripped
  local tree=$work/$1
  mkdir -p "$tree"
  (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
    tar --null --ignore-failed-read -cf - -T - 2>/dev/null) | tar -xf - -C "$tree"
  cmake -S "$tree" -B "$tree/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER="$c_compiler" -DCMAKE_CXX_COMPILER="$cxx_compiler" \
    -DKESTRUM_TESTS=OFF -DKESTRUM_BENCH=OFF >/dev/null
  cmake --build "$tree/build" >"$tree/build.log" 2>&1 || { cat "$tree/build.log" >&2; return 1; }
  cmake --install "$tree/build" --strip --prefix "$tree/installed" >/dev/null
}
build_copy one
build_copy a-longer-folder/and/deeper
failed=0
for name in kestrum kestrum-pic kestrum-window.so; do
  file=$(cd "$work/one/installed" && find . -type f -name "$name" | head -1)
  [ -n "$file" ] || { echo "not installed: $name" >&2; failed=1; continue; }
  one=$work/one/installed/$file other=$work/a-longer-folder/and/deeper/installed/$file
  if ! cmp -s "$one" "$other"; then
    echo "$file differs between the two folders:" >&2
    readelf -n "$one" "$other" 2>/dev/null | grep -i 'build id' >&2 || true
    failed=1
  fi
done
[ "$failed" -eq 0 ] && echo "the same bytes from both folders: kestrum, kestrum-pic, kestrum-window.so"
rm -rf "$work"
exit $failed
