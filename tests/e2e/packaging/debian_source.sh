#!/usr/bin/env bash
# The Debian source package as a Debian maintainer makes it: the source release as the orig
# tarball, packaging/debian/ as its debian/, built with dpkg-buildpackage -us -uc (the suite runs
# in its check step); lintian has nothing to say about the source or the binary package, info
# and pedantic tags included; and the package's autopkgtests pass on its files, unpacked into a
# root of their own (with KESTRUM_SYSTEM_TESTS=1 as root, autopkgtest itself runs them on this
# machine, installing the package, and the package is purged after).
#   debian_source.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$(realpath "$1") work=$2
for tool in dpkg-buildpackage dpkg-checkbuilddeps dh lintian xz; do
  command -v "$tool" >/dev/null ||
    { echo "skipped: $tool is missing (dpkg-dev, debhelper, lintian, xz-utils)"; exit 77; }
done
dpkg-checkbuilddeps "$source_dir/packaging/debian/control" 2>"$work.builddeps" ||
  { echo "skipped: the build dependencies are missing: $(cat "$work.builddeps")"; rm -f "$work.builddeps"; exit 77; }
rm -f "$work.builddeps"
fail() { echo "FAILED: $*" >&2; exit 1; }

version=$(sed -n 's/^project(kestrum VERSION \([0-9.]*\) .*/\1/p' "$source_dir/CMakeLists.txt")
debian_version=$(dpkg-parsechangelog -l "$source_dir/packaging/debian/changelog" -S Version)
[ "${debian_version%-*}" = "$version" ] ||
  fail "packaging/debian/changelog is at $debian_version, the project at $version"
rm -rf "$work"
mkdir -p "$work"
# The source release, as ./build.sh release packs it, is the orig tarball.
"$(dirname "$0")/source_tarball.sh" "$source_dir" "$work/kestrum_$version.orig.tar.xz"
tar -xJf "$work/kestrum_$version.orig.tar.xz" -C "$work"
tree=$work/kestrum-$version
cp -r "$tree/packaging/debian" "$tree/debian"

# At most four jobs: the machine is shared.
(cd "$tree" && DEB_BUILD_OPTIONS="parallel=4" dpkg-buildpackage -us -uc >"$work/build.log" 2>&1) ||
  { tail -60 "$work/build.log" >&2; fail "dpkg-buildpackage failed (all of it in $work/build.log)"; }
changes=$(ls "$work"/kestrum_"$debian_version"_*.changes)
deb=$(ls "$work"/kestrum_"$debian_version"_*.deb)
ls "$work"/kestrum_"$debian_version"*.dsc >/dev/null || fail "no source package (.dsc)"
grep -q "ctest.*--label-exclude" "$work/build.log" || fail "the check step did not run the suite"
grep -q "100% tests passed" "$work/build.log" || fail "the check step's suite did not pass"

said=$(lintian -I -E --pedantic "$changes" 2>&1 | grep -v "^running with root privileges") || true
[ -z "$said" ] || { echo "$said" >&2; fail "lintian has something to say"; }

# The autopkgtests on the package's own files, unpacked into a root: the programs from its
# /usr/games and /usr/bin, first on the PATH.
root=$work/root
dpkg-deb -x "$deb" "$root"
for test in $(sed -n 's/^Tests: //p' "$tree/debian/tests/control"); do
  mkdir -p "$work/autopkgtest/$test"
  AUTOPKGTEST_TMP=$work/autopkgtest/$test PATH="$root/usr/games:$root/usr/bin:$PATH" \
    XDG_DATA_DIRS=$work/none sh "$tree/debian/tests/$test" >"$work/$test.log" 2>&1 ||
    { cat "$work/$test.log" >&2; fail "the autopkgtest $test failed"; }
done
if [ "${KESTRUM_SYSTEM_TESTS:-}" = 1 ] && [ "$(id -u)" -eq 0 ] && command -v autopkgtest >/dev/null; then
  status=0
  autopkgtest "$changes" -- null >"$work/autopkgtest.log" 2>&1 || status=$?
  apt-get purge -y -qq kestrum >/dev/null 2>&1 || true
  [ "$status" -eq 0 ] || { tail -40 "$work/autopkgtest.log" >&2; fail "autopkgtest failed"; }
  echo "autopkgtest passed on this machine"
fi
echo "built $(basename "$changes"): lintian-clean, the autopkgtests pass"
