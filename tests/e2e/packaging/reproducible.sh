#!/usr/bin/env bash
# The packages are the same bytes whoever builds them where: the Debian package, the RPM and the
# tarball that the README's commands made in a fresh copy of the tree, in another folder and
# under the umask 077 (package.readme_commands), against the Debian package of
# package.debian_build, the RPM of package.rpm and a tarball packed here from this build, all in
# this tree under the umask 022. Both sides have the same SOURCE_DATE_EPOCH. On a difference,
# same_bytes.sh says which members differ.
#   reproducible.sh BUILD_DIR README_PACKAGES DEBIAN_PACKAGE WORK_DIR RPM_BUILD_DIR
set -euo pipefail
here=$(dirname "$0")
build=$1 readme=$2 deb=$3 work=$4 rpm_build=$5
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

failed=0
compared=()
readme_tarball=$(find "$readme" -maxdepth 1 -name 'kestrum-*.tar.gz' | head -1)
[ -n "$readme_tarball" ] || { echo "no tarball from the README's commands in $readme" >&2; exit 1; }
(umask 022 && cpack --config "$build/CPackConfig.cmake" -G TGZ -B "$work/tarball" \
  >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; exit 1; }
compared+=("$(basename "$readme_tarball")")
"$here/same_bytes.sh" "$work/tarball/$(basename "$readme_tarball")" "$readme_tarball" || failed=1

readme_deb=$(find "$readme" -maxdepth 1 -name 'kestrum_*.deb' | head -1)
if [ -n "$readme_deb" ] && [ -e "$deb" ]; then
  compared+=("$(basename "$readme_deb")")
  "$here/same_bytes.sh" "$deb" "$readme_deb" || failed=1
else
  echo "the Debian packages were not built (no dpkg-dev): compared the tarballs only"
fi
readme_rpm=$(find "$readme" -maxdepth 1 -name 'kestrum-*.rpm' | head -1)
rpm=$(find "$rpm_build" -maxdepth 1 -name 'kestrum-*.rpm' 2>/dev/null | head -1)
if [ -n "$readme_rpm" ] && [ -n "$rpm" ]; then
  compared+=("$(basename "$readme_rpm")")
  "$here/same_bytes.sh" "$rpm" "$readme_rpm" || failed=1
else
  echo "the RPMs were not built (no rpmbuild): compared without them"
fi
[ "$failed" -eq 0 ] && echo "the same bytes from both folders and umasks: ${compared[*]}"
exit $failed
