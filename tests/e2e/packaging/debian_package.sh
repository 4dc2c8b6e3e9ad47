#!/usr/bin/env bash
# Builds the Debian package the way a release is made: a build of its own, laid out for Debian
# under /usr, without tests or benchmarks.
#   debian_package.sh SOURCE_DIR WORK_DIR C_COMPILER CXX_COMPILER
set -euo pipefail
source_dir=$1 work=$2
# CPack's Debian packages need Debian's tools (not there on other distributions): skipped.
for tool in dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (Debian's dpkg-dev)"; exit 77; }
done
rm -rf "$work"
cmake -S "$source_dir" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER="$3" -DCMAKE_CXX_COMPILER="$4" \
  -DKESTRUM_TESTS=OFF -DKESTRUM_BENCH=OFF -DKESTRUM_DEBIAN_LAYOUT=ON -DCMAKE_INSTALL_PREFIX=/usr \
  >/dev/null
cmake --build "$work" >/dev/null
(cd "$work" && cpack -G DEB >cpack.log 2>&1) || { cat "$work/cpack.log" >&2; exit 1; }
package=$(ls "$work"/kestrum_*.deb)
ln -s "$(basename "$package")" "$work/kestrum.deb"
echo "$package"
