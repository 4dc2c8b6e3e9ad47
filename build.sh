#!/usr/bin/env bash
# Sets up a Debian machine for kestrum, builds it, and plays the game or runs the tests.
#   ./build.sh play [OPTION]...   install what is missing, build, start the game
#   ./build.sh web                install what is missing, build the browser edition into
#                                 build-web/site and serve it on 127.0.0.1 (KESTRUM_WEB_PORT)
#   ./build.sh test               install what is missing, then run the whole test suite in a
#                                 normal and a sanitizer build, the fuzzers, and the browser
#                                 edition's tests
set -euo pipefail
start_directory=$PWD  # the game keeps it: PrintScreen saves its screenshots there
cd "$(dirname "$0")"
repository=$PWD

# Playing needs the compilers, CMake, SDL2 and libpng; the tests need the rest too (GoogleTest
# and Google Benchmark, a virtual X server and tools to drive it, clang for the fuzzers, setpriv
# to run as another user, a window manager, clang-format and clang-tidy, and the validators that distributions run
# on a package).
play_packages=(build-essential cmake ninja-build libsdl2-dev libpng-dev)
test_packages=("${play_packages[@]}" pkg-config libgtest-dev libbenchmark-dev xvfb xauth
  imagemagick x11-utils xdotool openbox libxfixes-dev time clang-16 libclang-rt-16-dev
  util-linux
  clang-format clang-tidy-16 desktop-file-utils appstream lintian mandoc bash-completion)
# The browser edition: Emscripten, and Chromium with Node for its tests. A Node of another
# origin than Debian's brings its own npm, which Debian's npm package would conflict with.
web_packages=(emscripten chromium)
command -v npm >/dev/null || web_packages+=(nodejs npm)

install_missing() {  # install_missing PACKAGE...
  local missing=()
  for package in "$@"; do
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

configure() {  # configure DIR [CMAKE OPTION]...
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

build() {  # build DIR [CMAKE OPTION]...
  configure "$@"
  cmake --build "$1" --parallel
}

# The suite under AddressSanitizer and UndefinedBehaviorSanitizer. Every report, from a test or
# from a program a test runs (as any user), goes to a file: a report fails the run even when the
# test that caused it did not look. Memory that system libraries keep until the end is listed in
# tests/e2e/reliability/leak-suppressions.txt. The window draws through SDL's software renderer
# here: the OpenGL driver of the virtual display leaks, and unloads itself before the leak check
# could name it.
sanitized_tests() {
  local reports
  reports=$(mktemp -d /tmp/kestrum-sanitizers-XXXXXX)
  chmod 1777 "$reports"
  cp tests/e2e/reliability/leak-suppressions.txt "$reports/leaks.supp"
  chmod 644 "$reports/leaks.supp"
  local status=0
  SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 \
    ASAN_OPTIONS="log_path=$reports/report:detect_leaks=1" \
    UBSAN_OPTIONS="log_path=$reports/report:print_stacktrace=1" \
    LSAN_OPTIONS="suppressions=$reports/leaks.supp:print_suppressions=0" \
    ctest --test-dir build-sanitize --output-on-failure --parallel "$(nproc)" || status=1
  if compgen -G "$reports/report.*" >/dev/null; then
    echo "Sanitizer reports:" >&2
    cat "$reports"/report.* >&2
    status=1
  fi
  rm -rf "$reports"
  return $status
}

# The browser edition, from the core libraries of the desktop build's tree and the data set
# that the desktop build draws (build/data). Debian's emcc finds its own Node modules only
# through NODE_PATH when the machine's Node is not Debian's.
build_web() {  # build_web [CMAKE OPTION]...
  # The data set comes from the desktop build; a new one is configured for the game alone.
  { [ -f build/CMakeCache.txt ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKESTRUM_TESTS=OFF -DKESTRUM_BENCH=OFF >/dev/null; } &&
    cmake --build build --parallel --target dataset &&
    NODE_PATH=${NODE_PATH:-/usr/share/nodejs} emcmake cmake -S . -B build-web -G Ninja \
      -DCMAKE_BUILD_TYPE=MinSizeRel -DKESTRUM_WEB_DATA="$PWD/build/data" "$@" >/dev/null &&
    NODE_PATH=${NODE_PATH:-/usr/share/nodejs} cmake --build build-web --parallel
}

# The browser tests: Node's test runner drives the system's Chromium through playwright-core,
# installed from the lockfile, which downloads no browser. The tests of time run last, alone.
web_tests() {
  (
    cd tests/web || exit 1
    PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --silent || exit 1
    files=()
    for file in ./*.test.mjs; do [ "$file" = ./timing.test.mjs ] || files+=("$file"); done
    status=0
    node --test "${files[@]}" || status=1
    node --test ./timing.test.mjs || status=1
    exit $status
  )
}

# Every C and C++ file as clang-format writes it, and no finding of clang-tidy (.clang-tidy) in
# the project's own sources, checked with the compile commands of the normal build.
style_checks() {
  local status=0
  git ls-files '*.c' '*.cpp' '*.h' | xargs clang-format --dry-run --Werror || status=1
  # The browser edition's own files are compiled by Emscripten only, with no entry here.
  git ls-files 'src/*.cpp' 'tools/*.cpp' 'bench/*.cpp' ':!src/web/' ':!src/os/web/' |
    xargs -P "$(nproc)" -n 1 clang-tidy-16 -p build --quiet 2>/dev/null || status=1
  return $status
}

# The style checks, the suite in a normal build, the suite again with the sanitizers, each
# fuzzer for KESTRUM_FUZZ_SECONDS (20 by default), then the browser edition and its tests. All
# of them run; any failure fails the command. Compiler warnings are errors here.
test_all() {
  local failed=()
  # Everything, whatever a build for playing left in the cache.
  local everything=(-DKESTRUM_TESTS=ON -DKESTRUM_BENCH=ON -DKESTRUM_WERROR=ON)
  build build "${everything[@]}"
  style_checks || failed+=("style checks")
  ctest --test-dir build --output-on-failure --parallel "$(nproc)" || failed+=("tests")
  build build-sanitize "${everything[@]}" -DKESTRUM_SANITIZE=ON
  sanitized_tests || failed+=("sanitizer tests")
  CC=clang-16 CXX=clang++-16 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKESTRUM_SANITIZE=ON -DKESTRUM_FUZZ=ON -DKESTRUM_TESTS=OFF -DKESTRUM_BENCH=OFF >/dev/null
  cmake --build build-fuzz --parallel --target fuzzers
  fuzz/run-fuzzers build-fuzz || failed+=("fuzzing")
  if build_web -DKESTRUM_WERROR=ON; then
    web_tests || failed+=("browser tests")
  else
    failed+=("browser build")
  fi
  if [ ${#failed[@]} -ne 0 ]; then
    echo "FAILED: ${failed[*]}" >&2
    return 1
  fi
  echo "All passed: style checks, tests, sanitizer tests, fuzzing, browser tests."
}

command=${1:-}
[ $# -gt 0 ] && shift
case "$command" in
  play)
    install_missing "${play_packages[@]}"
    # Only the game and its data set: no tests, no benchmarks.
    configure build -DKESTRUM_TESTS=OFF -DKESTRUM_BENCH=OFF
    cmake --build build --parallel --target kestrum dataset
    cd "$start_directory"
    exec "$repository/build/src/kestrum" --data "$repository/build/data" "$@"
    ;;
  web)
    install_missing "${play_packages[@]}" "${web_packages[@]}"
    build_web
    port=${KESTRUM_WEB_PORT:-8070}
    echo "kestrum in the browser: open http://127.0.0.1:$port/ (Ctrl+C stops the server)"
    exec python3 -m http.server --bind 127.0.0.1 --directory build-web/site "$port"
    ;;
  test)
    install_missing "${test_packages[@]}" "${web_packages[@]}"
    test_all
    ;;
  *)
    echo "usage: ./build.sh play [OPTION]... | ./build.sh web | ./build.sh test" >&2
    exit 2
    ;;
esac
