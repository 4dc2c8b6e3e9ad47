#!/usr/bin/env bash
# Runs one of the validators that distributions run on what the project installs, and fails on
# anything it says, hints included.
#   validate.sh desktop FILE | metainfo FILE | manual FILE... | lintian PACKAGE.deb
set -euo pipefail

need() {  # need PROGRAM PACKAGE: without it the test is skipped (status 77), and says why
  command -v "$1" >/dev/null ||
    { echo "skipped: $1 is missing (Debian's package $2; ./build.sh test installs it)"; exit 77; }
}

kind=$1
shift
case "$kind" in
  desktop)
    need desktop-file-validate desktop-file-utils
    said=$(desktop-file-validate "$@" 2>&1) || { echo "$said"; exit 1; }
    ;;
  metainfo)
    need appstreamcli appstream
    need appstream-util appstream-util
    # --no-net: the screenshots and links are published with the release, not checked here.
    said=$(appstreamcli validate --no-net --pedantic --no-color "$@" 2>&1) || { echo "$said"; exit 1; }
    [[ $said == *"Validation was successful"* && $said != *"P: "* && $said != *"I: "* ]] ||
      { echo "$said"; exit 1; }
    # The other validator, which Fedora's tooling runs: its normal mode, stricter than the
    # relaxed one a Fedora package must pass (captions of at most 50 characters, for one).
    need appstream-util appstream-util
    said=$(appstream-util validate --nonet "$@" 2>&1) || { echo "$said"; exit 1; }
    said=""
    ;;
  manual)
    need mandoc mandoc
    said=$(mandoc -Tlint "$@" 2>&1) || { echo "$said"; exit 1; }
    ;;
  lintian)
    need lintian lintian
    [ -e "$1" ] || { echo "skipped: no package $1 (its build was skipped)"; exit 77; }
    # Every level down to pedantic; an override must say why, in packaging/lintian-overrides.
    # -I shows the info tags too (--info would only explain each tag it shows).
    said=$(lintian -I --pedantic --fail-on error,warning,info,pedantic "$(realpath "$1")" \
      2>/dev/null) ||
      { echo "$said"; exit 1; }
    ;;
  *)
    echo "validate.sh: unknown kind '$kind'" >&2
    exit 2
    ;;
esac
if [ -n "$said" ]; then
  echo "$said"
  exit 1
fi
echo "clean: $kind $*"
