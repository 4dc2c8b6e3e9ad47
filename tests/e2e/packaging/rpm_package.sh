#!/usr/bin/env bash
# Builds the RPM package as a Fedora packager would without a recipe of their own (a build
# of its own under /usr, libraries in lib64, `cpack -G RPM`), checks it with rpmlint, installs
# it into a test root with rpm, plays the installed game there and compares its output with the
# build tree's game, and removes it again.
#   rpm_package.sh SOURCE_DIR WORK_DIR C_COMPILER CXX_COMPILER BUILD_DIR
set -euo pipefail
[ $# -eq 5 ] || { echo "usage: $0 SOURCE_DIR WORK_DIR C_COMPILER CXX_COMPILER BUILD_DIR" >&2; exit 2; }
source_dir=$1 work=$2 build=$(realpath "$5")
for tool in rpmbuild rpm rpmlint; do
  command -v "$tool" >/dev/null ||
    { echo "skipped: $tool is missing (the packages rpm and rpmlint; ./build.sh test installs them)"; exit 77; }
done
fail() { echo "FAILED: $*" >&2; exit 1; }

rm -rf "$work"
cmake -S "$source_dir" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER="$3" -DCMAKE_CXX_COMPILER="$4" -DKESTRUM_TESTS=OFF -DKESTRUM_BENCH=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR=lib64 >/dev/null
cmake --build "$work/build" >/dev/null
(cd "$work/build" && cpack -G RPM >cpack.log 2>&1) || { cat "$work/build/cpack.log" >&2; exit 1; }
package=$(ls "$work"/build/kestrum-*.rpm)
basename "$package"

# Every message of rpmlint fails, but those packaging/rpmlint.toml explains.
said=$(rpmlint -c "$source_dir/packaging/rpmlint.toml" "$package" 2>&1) || { echo "$said"; exit 1; }
grep -q ' 0 errors, 0 warnings' <<<"$said" || { echo "$said"; fail "rpmlint has something to say"; }

# Where Fedora puts things, and what the package must not own.
files=$(rpm -qlp "$package" 2>/dev/null)
for file in /usr/bin/kestrum /usr/bin/kestrum-pic /usr/lib64/kestrum/kestrum-window.so \
  /usr/share/kestrum/da1.dat /usr/share/kestrum/da5.dat /usr/share/kestrum/da6.dat \
  /usr/share/man/man6/kestrum.6.gz /usr/share/man/man1/kestrum-pic.1.gz \
  /usr/share/applications/io.github.kestrum.kestrum.desktop \
  /usr/share/metainfo/io.github.kestrum.kestrum.metainfo.xml \
  /usr/share/icons/hicolor/256x256/apps/kestrum.png; do
  grep -q -x -F "$file" <<<"$files" || fail "the package has no $file"
done
for directory in /usr/share/applications /usr/share/icons/hicolor/256x256/apps /usr/share/man/man6 \
  /usr/share/bash-completion/completions /usr/lib64; do
  ! grep -q -x -F "$directory" <<<"$files" || fail "the package owns the system's $directory"
done
# Its libraries by soname, worked out from the programs' and the module's links.
requires=$(rpm -qRp "$package" 2>/dev/null)
for library in 'libSDL2-2.0.so.0()(64bit)' 'libpng16.so.16()(64bit)' 'libX11.so.6()(64bit)' \
  'libstdc++.so.6()(64bit)'; do
  grep -q -x -F "$library" <<<"$requires" || fail "the package does not require $library"
done
rpm -qp --changelog "$package" 2>/dev/null | grep -q -E "^\* .* - [0-9.]+-[0-9]+$" ||
  fail "the package has no changelog"

# Installed into a root of its own: without its dependencies, which that root does not have.
root=$work/root
mkdir -p "$root"
rpm -i --nodeps --root "$root" --dbpath /var/lib/rpm "$package" 2>"$work/rpm.log" ||
  { cat "$work/rpm.log" >&2; fail "rpm did not install the package"; }
rpm -V --nodeps --root "$root" --dbpath /var/lib/rpm kestrum ||
  fail "the installed files are not those of the package"

# The installed game finds its data beside itself (the root's /usr/share/kestrum) and plays as
# the build tree's game does on the build's data set, byte for byte.
printf '30 8\n45 8\n60 2\n400 j\n700 n\n' >"$work/keys.txt"
play() {  # play NAME PROGRAM [OPTION]...
  local name=$1
  shift
  mkdir -p "$work/$name"
  (cd "$work/$name" && XDG_DATA_HOME="$work/none" XDG_DATA_DIRS="$work/none" "$@" --headless \
    --keys "$work/keys.txt" --record keys.rec --dump-at 100:at-100.png --dump-end end.png \
    --stop-after 900 >stdout.bin 2>stderr.txt) ||
    fail "the $name game failed: $(cat "$work/$name/stderr.txt")"
  [ ! -s "$work/$name/stderr.txt" ] || fail "the $name game complained: $(cat "$work/$name/stderr.txt")"
}
play installed "$root/usr/bin/kestrum"
play built "$build/src/kestrum" --data "$build/data"
for file in at-100.png end.png keys.rec stdout.bin; do
  cmp "$work/installed/$file" "$work/built/$file" || fail "the installed game's $file differs"
done

# Removed, it leaves no file behind in the root (only the database and the system's folders).
rpm -e --nodeps --root "$root" --dbpath /var/lib/rpm kestrum 2>"$work/rpm.log" ||
  { cat "$work/rpm.log" >&2; fail "rpm did not remove the package"; }
left=$(cd "$root" && find . ! -type d ! -path './var/lib/rpm/*' | sort)
[ -z "$left" ] || fail "removing the package left: $left"
echo "the RPM package installs, plays and is removed cleanly"
