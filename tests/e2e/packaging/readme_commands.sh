#!/usr/bin/env bash
# The README's commands for installing, packaging and the browser build, run as they stand in a fresh copy of the
# tree, made as the source tarball is: each block that follows a line "<!-- readme-commands: NAME -->" in README.md, from the
# top of the copy, in the README's order. The copy is made and built under the umask 077, so
# that package.reproducible can hold its packages against those of the usual builds. "sudo" is
# the command itself, with DESTDIR set, so that the install goes into a folder of the test's.
#   readme_commands.sh SOURCE_DIR WORK_DIR C_COMPILER CXX_COMPILER
# Leaves WORK_DIR/packages/: the tarball, the Debian package (where dpkg-dev is) and the RPM
# (where rpmbuild is).
set -euo pipefail
source_dir=$1 work=$2
export CC=$3 CXX=$4
umask 077
rm -rf "$work"
tree=$work/a/deeper/folder/kestrum
mkdir -p "$tree" "$work/packages" "$work/root" "$work/elsewhere"

# The tree as the source release packs it, from the tree as it stands (committed or not, without
# what git ignores): no .git in it, as in the source tarball, so this shows that the tarball
# builds and installs without git. In a tree without git (the source tarball itself), every
# file but the builds.
if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
  "$source_dir/tools/release/source-archive" --worktree | tar -xf - -C "$tree" --strip-components=1
else
  (cd "$source_dir" && tar --exclude='./build*' --exclude=./tests/web/node_modules -cf - .) |
    tar -xf - -C "$tree"
fi

# block NAME: the indented lines after the marker, up to the first line that is neither
# indented nor empty.
block() {
  awk -v marker="<!-- readme-commands: $1 -->" '
    $0 == marker { found = 1; next }
    !found { next }
    /^    / { sub(/^    /, ""); print; next }
    /^$/ { next }
    { exit }
  ' "$tree/README.md"
}
run_block() {  # run_block NAME
  local commands
  commands=$(block "$1")
  [ -n "$commands" ] || { echo "README.md has no block '$1'" >&2; exit 1; }
  echo "== README block '$1':"
  echo "$commands"
  # shellcheck disable=SC2016
  (cd "$tree" && DESTDIR=$work/root bash -euo pipefail -c '
    sudo() { "$@"; }
    eval "$0"' "$commands") >"$work/$1.log" 2>&1 ||
    { cat "$work/$1.log" >&2; echo "README block '$1' failed" >&2; exit 1; }
}

run_block install
game=$(find "$work/root" -path '*/bin/kestrum' -type f)
[ -n "$game" ] || { echo "the install block installed no bin/kestrum" >&2; exit 1; }
# The installed game plays from a folder of its own, finding its data set beside itself.
(cd "$work/elsewhere" && XDG_DATA_HOME="$work/none" XDG_DATA_DIRS="$work/none" \
  "$game" --headless --stop-after 60 --dump-end end.png) ||
  { echo "the installed game did not play" >&2; exit 1; }
[ -s "$work/elsewhere/end.png" ] || { echo "the installed game drew nothing" >&2; exit 1; }

# The browser edition by hand, after that desktop build, where Emscripten is installed. giflib's
# source comes from the source tree's own browser build when it has one, as fetch-giflib would
# unpack it, so that the test needs no network for it.
if command -v emcmake >/dev/null; then
  if [ -f "$source_dir/build-web/deps/src/giflib/.fetched" ]; then
    mkdir -p "$tree/build-web/deps/src"
    cp -a "$source_dir/build-web/deps/src/giflib" "$tree/build-web/deps/src/"
  fi
  run_block web
  for file in kestrum.wasm kestrum.js index.html licences.txt data/da5.dat; do
    [ -s "$tree/build-web/site/$file" ] ||
      { echo "the browser block made no build-web/site/$file" >&2; exit 1; }
  done
else
  echo "skipped the browser block: Emscripten's emcmake is missing"
fi

run_block tarball
tarball=$tree/build/kestrum-$(sed -n 's/^project(kestrum VERSION \([0-9.]*\).*/\1/p' \
  "$tree/CMakeLists.txt")-Linux-$(uname -m).tar.gz
[ -f "$tarball" ] || { echo "no $tarball, the name the README gives:" >&2; ls "$tree/build" >&2; exit 1; }
cp "$tarball" "$work/packages/"

if command -v dpkg-shlibdeps >/dev/null; then
  run_block debian
  debs=("$tree"/build/kestrum_*.deb)
  [ -f "${debs[0]}" ] || { echo "the Debian block made no kestrum_*.deb" >&2; exit 1; }
  cp "${debs[0]}" "$work/packages/"
else
  echo "skipped the Debian block: dpkg-shlibdeps is missing (Debian's dpkg-dev)"
fi

if command -v rpmbuild >/dev/null; then
  run_block rpm
  rpms=("$tree"/build-rpm/kestrum-*.rpm)
  [ -f "${rpms[0]}" ] || { echo "the RPM block made no kestrum-*.rpm" >&2; exit 1; }
  cp "${rpms[0]}" "$work/packages/"
else
  echo "skipped the RPM block: rpmbuild is missing (the package rpm)"
fi
echo "The README's blocks built, installed and packed: $(cd "$work/packages" && echo *)"
