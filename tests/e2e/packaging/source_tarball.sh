#!/usr/bin/env bash
# The source release of the tree as it stands, as an xz tarball with the top folder
# kestrum-VERSION/: from git as ./build.sh release packs it (tools/release/source-archive
# --worktree), or, in a tree without git (a release's own, or the test command's copy for a
# normal user), every file but the builds, the browser tests' modules and that copy's home.
#   source_tarball.sh SOURCE_DIR OUT.tar.xz
set -euo pipefail
source_dir=$(realpath "$1") out=$2
version=$(sed -n 's/^project(kestrum VERSION \([0-9.]*\) .*/\1/p' "$source_dir/CMakeLists.txt")
if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
  "$source_dir/tools/release/source-archive" --worktree | xz -T1 >"$out"
else
  (cd "$source_dir" && tar --exclude=./build --exclude='./build-*' --exclude=./tests/web/node_modules \
    --exclude=./home --exclude=./.cache --transform="s|^\.|kestrum-$version|" -cJf "$out" .)
fi
