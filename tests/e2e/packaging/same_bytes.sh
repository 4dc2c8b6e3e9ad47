#!/usr/bin/env bash
# Two packages of the same name, made by two builds, are the same bytes; when not, says how they
# differ: their listings (names, modes, owners, times), and each member whose bytes differ.
# Takes Debian packages, gzipped tarballs, ZIP files, RPMs and Windows installers.
#   same_bytes.sh ONE OTHER
set -euo pipefail
for package in "$1" "$2"; do
  [ -f "$package" ] || { echo "no package $package" >&2; exit 1; }
done
one=$(realpath "$1") other=$(realpath "$2")
[ "$(sha256sum <"$one")" = "$(sha256sum <"$other")" ] && exit 0

work=$(mktemp -d /tmp/kestrum-same-bytes-XXXXXX)
trap 'rm -rf "$work"' EXIT
unpack() {  # unpack PACKAGE FOLDER: FOLDER/files and FOLDER/listing
  mkdir -p "$2/files"
  case "$1" in
    *.deb)
      dpkg-deb -R "$1" "$2/files"
      { dpkg-deb -c "$1"; ar tv "$1"; } >"$2/listing"
      ;;
    *.tar.gz)
      tar -xzf "$1" -C "$2/files"
      tar -tvzf "$1" >"$2/listing"
      ;;
    *.zip)
      unzip -q "$1" -d "$2/files"
      zipinfo -l "$1" | sed '1d' >"$2/listing"
      ;;
    *.rpm)
      (cd "$2/files" && rpm2cpio "$1" | cpio -idm --quiet)
      # The header's fields that a build may vary, then the payload's listing.
      { rpm -qp --qf 'build time %{BUILDTIME}, build host %{BUILDHOST}, cookie %{COOKIE}\n' "$1"
        rpm -qplv "$1"; } >"$2/listing" 2>/dev/null
      ;;
    *.exe)
      # A Windows installer: its files' names and times, where 7-Zip can read them.
      if command -v 7z >/dev/null; then
        7z x -o"$2/files" "$1" >/dev/null
        7z l "$1" | sed -n '/^-----/,/^-----/p' >"$2/listing"
      else
        cp "$1" "$2/files/"
        echo "(7z is not installed: no listing)" >"$2/listing"
      fi
      ;;
    *)
      echo "same_bytes.sh: no way to unpack $1" >&2
      return 1
      ;;
  esac
}
{
  echo "$(basename "$one") differs:"
  echo "  $(sha256sum "$one")"
  echo "  $(sha256sum "$other")"
  unpack "$one" "$work/one"
  unpack "$other" "$work/other"
  # By name first; when only the order differs, it says so.
  if diff <(LC_ALL=C sort -k6 "$work/one/listing") <(LC_ALL=C sort -k6 "$work/other/listing") |
    sed 's/^/  /'; then
    diff -q "$work/one/listing" "$work/other/listing" >/dev/null ||
      echo "  the same members in another order"
  fi
  (cd "$work/one/files" && find . -type f | LC_ALL=C sort) | while read -r file; do
    cmp -s "$work/one/files/$file" "$work/other/files/$file" 2>/dev/null ||
      echo "  member $file differs"
  done
} >&2
exit 1
