#!/usr/bin/env bash
# The programs in the Debian package are built hardened: position-independent, a read-only
# relocation table resolved at start (RELRO and BIND_NOW), stack protection, fortified library
# calls, and on x86-64 control-flow protection (an end-branch mark opening each function that
# may be called indirectly: a handful come from the C library's start files alone). Lintian
# does not look at all of these, so this test does.
#   hardening.sh PACKAGE.deb
set -euo pipefail
for tool in dpkg-deb readelf nm objdump; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
[ -e "$1" ] || { echo "skipped: no package $1 (its build was skipped)"; exit 77; }
work=$(mktemp -d /tmp/kestrum-hardening-XXXXXX)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$(realpath "$1")" "$work"
failed=0
for program in "$work"/usr/games/kestrum "$work"/usr/bin/kestrum-pic; do
  name=$(basename "$program")
  dynamic=$(readelf -dW "$program")
  headers=$(readelf -lW "$program")
  symbols=$(nm -D "$program")
  lacks() {
    echo "$name: $1" >&2
    failed=1
  }
  grep -q 'FLAGS_1.*PIE' <<<"$dynamic" || lacks "not position-independent"
  grep -q 'GNU_RELRO' <<<"$headers" || lacks "no RELRO"
  grep -Eq 'BIND_NOW|FLAGS_1.*NOW' <<<"$dynamic" || lacks "no BIND_NOW"
  grep -q '__stack_chk_fail' <<<"$symbols" || lacks "no stack protection"
  grep -q '__[a-z_]*_chk@' <<<"$(grep -v __stack_chk_fail <<<"$symbols")" ||
    lacks "no fortified library calls"
  if [[ $(readelf -hW "$program") == *"X86-64"* ]]; then
    marks=$(objdump -d --no-show-raw-insn "$program" | grep -c endbr64 || true)
    [ "$marks" -gt 100 ] || lacks "no control-flow protection ($marks end-branch marks)"
  fi
done
[ "$failed" -eq 0 ] && echo "hardened: kestrum, kestrum-pic"
exit $failed
