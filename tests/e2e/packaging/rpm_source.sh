#!/usr/bin/env bash
# The RPM recipe (packaging/rpm/kestrum.spec) as a distribution builds it: rpmbuild -ba from the
# source release, by whoever runs the test (a normal user in the test command's second run), the
# suite in %check; rpmlint finds nothing in the recipe, the source package or the package but
# what packaging/rpmlint.toml explains; and the package holds the licence and the programs.
# Where rpm knows no installed packages (rpm on Debian), the build requirements cannot be
# checked by rpm and are not (--nodeps); the test command installs their Debian equivalents.
#   rpm_source.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$(realpath "$1") work=$2
for tool in rpmbuild rpm rpmlint xz; do
  command -v "$tool" >/dev/null ||
    { echo "skipped: $tool is missing (the packages rpm, rpmlint and xz-utils)"; exit 77; }
done
fail() { echo "FAILED: $*" >&2; exit 1; }
spec=$source_dir/packaging/rpm/kestrum.spec
version=$(sed -n 's/^project(kestrum VERSION \([0-9.]*\) .*/\1/p' "$source_dir/CMakeLists.txt")
spec_version=$(sed -n 's/^Version: *//p' "$spec")
[ "$spec_version" = "$version" ] || fail "kestrum.spec is at version $spec_version, the project at $version"

rm -rf "$work"
mkdir -p "$work/SOURCES"
tarball=$work/SOURCES/kestrum-$version.tar.xz
"$(dirname "$0")/source_tarball.sh" "$source_dir" "$tarball"

nodeps=()
rpm -q --whatprovides gcc-c++ >/dev/null 2>&1 || nodeps=(--nodeps)
# At most four jobs: the machine is shared.
rpmbuild -ba "${nodeps[@]}" --define "_topdir $work" --define "_smp_mflags -j4" "$spec" \
  >"$work/build.log" 2>&1 ||
  { tail -60 "$work/build.log" >&2; fail "rpmbuild failed (all of it in $work/build.log)"; }
grep -q "100% tests passed" "$work/build.log" || fail "%check's suite did not pass"
package=$(find "$work/RPMS" -name "kestrum-$version-*.rpm" ! -name '*debug*' | head -1)
source_package=$(find "$work/SRPMS" -name "kestrum-$version-*.src.rpm" | head -1)
[ -n "$package" ] && [ -n "$source_package" ] || fail "rpmbuild made no package or no source package"

said=$(rpmlint -c "$source_dir/packaging/rpmlint.toml" "$spec" "$source_package" "$package" 2>&1) ||
  { echo "$said" >&2; fail "rpmlint failed"; }
grep -q ' 0 errors, 0 warnings' <<<"$said" || { echo "$said" >&2; fail "rpmlint has something to say"; }

files=$(rpm -qlp "$package" 2>/dev/null)
for file in /usr/bin/kestrum /usr/bin/kestrum-pic /usr/share/kestrum/da5.dat; do
  grep -q -x -F "$file" <<<"$files" || fail "the package has no $file"
done
# The licence and the changelog in the package's own folders: named kestrum (Fedora's rpm) or
# kestrum-VERSION (an rpm that keeps the older names, as Debian's does).
for file in licenses/LICENSE doc/CHANGELOG.md; do
  grep -q -x -E "/usr/share/${file%/*}/kestrum(-$version)?/${file#*/}" <<<"$files" ||
    fail "the package has no ${file#*/} in /usr/share/${file%/*}/kestrum"
done
! grep -q -E '^/usr/share/doc/kestrum[^/]*/copyright$' <<<"$files" ||
  fail "the package holds the project's own copy of the copyright file"
echo "built $(basename "$source_package") and $(basename "$package") as $(id -un): rpmlint-clean"
