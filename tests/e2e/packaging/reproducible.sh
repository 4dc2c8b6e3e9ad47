#!/usr/bin/env bash
# The packages are the same bytes whoever builds them where: the Debian package and the tarball
# that the README's commands made in a fresh copy of the tree, in another folder and under the
# umask 077 (package.readme_commands), against the Debian package of package.debian_build and a
# tarball packed here from this build, both in this tree under the umask of the run. Both
# sides have the same SOURCE_DATE_EPOCH. On a difference, it says which members differ.
#   reproducible.sh BUILD_DIR README_PACKAGES DEBIAN_PACKAGE WORK_DIR
set -euo pipefail
build=$1 readme=$2 deb=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

failed=0
compared=()
# unpack KIND PACKAGE FOLDER: the members, and a listing of their names, modes and times.
unpack() {
  mkdir -p "$3"
  case "$1" in
    deb)
      dpkg-deb -R "$2" "$3/files"
      dpkg-deb -c "$2" >"$3/listing"
      (cd "$3" && ar tv "$2" >>listing)
      ;;
    tgz)
      tar -xzf "$2" -C "$3" --one-top-level=files
      tar -tvzf "$2" >"$3/listing"
      ;;
  esac
}
compare() {  # compare KIND ONE OTHER
  local one=$2 other=$3
  compared+=("$(basename "$one")")
  if [ "$(sha256sum <"$one")" = "$(sha256sum <"$other")" ]; then
    return 0
  fi
  failed=1
  echo "$(basename "$one") differs:" >&2
  echo "  $(sha256sum "$one")" >&2
  echo "  $(sha256sum "$other")" >&2
  unpack "$1" "$one" "$work/one"
  unpack "$1" "$other" "$work/other"
  # Names, modes, owners and times; by name, then (when only that differs) in order.
  if diff <(LC_ALL=C sort -k6 "$work/one/listing") <(LC_ALL=C sort -k6 "$work/other/listing") |
    sed 's/^/  /' >&2; then
    diff -q "$work/one/listing" "$work/other/listing" >/dev/null ||
      echo "  the same members in another order" >&2
  fi
  (cd "$work/one/files" && find . -type f | LC_ALL=C sort) | while read -r file; do
    cmp -s "$work/one/files/$file" "$work/other/files/$file" 2>/dev/null ||
      echo "  member $file differs" >&2
  done
  rm -rf "$work/one" "$work/other"
}

readme_tarball=$(find "$readme" -maxdepth 1 -name 'kestrum-*.tar.gz' | head -1)
[ -n "$readme_tarball" ] || { echo "no tarball from the README's commands in $readme" >&2; exit 1; }
(umask 022 && cpack --config "$build/CPackConfig.cmake" -G TGZ -B "$work/tarball" \
  >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; exit 1; }
compare tgz "$work/tarball/$(basename "$readme_tarball")" "$readme_tarball"

readme_deb=$(find "$readme" -maxdepth 1 -name 'kestrum_*.deb' | head -1)
if [ -n "$readme_deb" ] && [ -e "$deb" ]; then
  compare deb "$(realpath "$deb")" "$readme_deb"
else
  echo "the Debian packages were not built (no dpkg-dev): compared the tarballs only"
fi
[ "$failed" -eq 0 ] && echo "the same bytes from both folders and umasks: ${compared[*]}"
exit $failed
