#!/usr/bin/env bash
# apt installs the Debian package, the installed game plays, and apt removes it without leaving
# anything behind. It changes the system, so it runs only as root and when asked for with
# KESTRUM_SYSTEM_TESTS=1 (.ci/run asks on CI's fresh machine).
#   install_remove.sh PACKAGE.deb
set -euo pipefail
if [ "$(id -u)" -ne 0 ] || [ "${KESTRUM_SYSTEM_TESTS:-}" != 1 ]; then
  echo "skipped: this test installs into the system, so it runs only as root with" \
    "KESTRUM_SYSTEM_TESTS=1 (here: user $(id -u), KESTRUM_SYSTEM_TESTS '${KESTRUM_SYSTEM_TESTS:-}')"
  exit 77
fi
command -v apt-get >/dev/null || { echo "skipped: apt-get is missing"; exit 77; }
[ -e "$1" ] || { echo "skipped: no package $1 (its build was skipped)"; exit 77; }
deb=$(realpath "$1")
if dpkg-query -W -f='${db:Status-Status}' kestrum 2>/dev/null | grep -qx installed; then
  echo "kestrum is installed already; this test needs a system without it" >&2
  exit 1
fi

# Every path in the places a package writes to; caches of other programs do not count.
snapshot() {
  find /usr /etc /opt -xdev -print 2>/dev/null | LC_ALL=C sort
}
work=$(mktemp -d /tmp/kestrum-install-XXXXXX)
trap 'rm -rf "$work"' EXIT
snapshot >"$work/before"

apt() {
  DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o DPkg::Lock::Timeout=300 "$@" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; return 1; }
}
apt install "$deb"
for file in /usr/games/kestrum /usr/bin/kestrum-pic /usr/share/games/kestrum/da5.dat \
  /usr/share/doc/kestrum/copyright /usr/share/man/man6/kestrum.6.gz; do
  [ -f "$file" ] || { echo "not installed: $file" >&2; apt remove kestrum; exit 1; }
done
mkdir "$work/play"
(cd "$work/play" && XDG_DATA_HOME="$work/none" XDG_DATA_DIRS="$work/none" \
  /usr/games/kestrum --headless --stop-after 100 --dump-end end.png) ||
  { echo "the installed game did not run" >&2; apt remove kestrum; exit 1; }
[ -f "$work/play/end.png" ] || { echo "the installed game drew nothing" >&2; apt remove kestrum; exit 1; }

apt remove kestrum
snapshot >"$work/after"
if ! diff "$work/before" "$work/after"; then
  echo "apt remove left these behind (>) or took these away (<)" >&2
  exit 1
fi
state=$(dpkg-query -W -f='${db:Status-Status}' kestrum 2>/dev/null || true)
if [ -n "$state" ] && [ "$state" != not-installed ]; then
  echo "dpkg still lists kestrum as '$state'" >&2
  exit 1
fi
echo "installed, played and removed without a trace"
