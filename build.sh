#!/usr/bin/env bash
# Sets up a Debian machine for kestrum, builds it, and plays the game or runs the tests.
#   ./build.sh play [OPTION]...   install what is missing, build, start the game
#   ./build.sh test               install what is missing, build, run the whole test suite
set -euo pipefail
cd "$(dirname "$0")"

packages=(build-essential cmake ninja-build pkg-config libsdl2-dev libpng-dev libgtest-dev
  libbenchmark-dev xvfb xauth imagemagick x11-utils xdotool)

install_missing() {
  local missing=()
  for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
}

build() {  # build DIR [CMAKE OPTION]...
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" --parallel
}

command=${1:-}
[ $# -gt 0 ] && shift
case "$command" in
  play)
    install_missing
    build build
    exec build/src/kestrum --data build/data "$@"
    ;;
  test)
    install_missing
    build build
    ctest --test-dir build --output-on-failure --parallel "$(nproc)"
    ;;
  *)
    echo "usage: ./build.sh play [OPTION]... | ./build.sh test" >&2
    exit 2
    ;;
esac
