#!/usr/bin/env bash
# Sets up a Debian machine for kestrum, builds it, and plays the game or runs the tests; usage()
# below says what each command does (./build.sh --help).
set -euo pipefail

usage() {
  cat <<'TEXT'
Usage: ./build.sh COMMAND [OPTION]...
Sets up a Debian machine for kestrum (installing what is missing, with sudo unless run as
root), builds it, and plays it, tests it or packs a release.

  play [OPTION]...  build the game alone into build/ and start it; the options go to the game
                    (./build.sh play --scale 3), which runs in the directory you started from
  web               build the browser edition into build-web/site and serve it on 127.0.0.1
                    (port KESTRUM_WEB_PORT, 8070 by default)
  windows           cross-build the Windows edition with MinGW-w64 and pack it as
                    build-windows/kestrum-VERSION-windows-x64.zip and an installer,
                    build-windows/kestrum-VERSION-windows-x64-setup.exe (where apt has no
                    source packages, it adds deb-src entries and says how to remove them)
  test              the style checks and the whole test suite: a normal build, the Windows
                    build under Wine, a sanitizer build, the fuzzers, the browser edition;
                    KESTRUM_SYSTEM_TESTS=1 adds installing and removing the Debian package
  release           from a clean tree whose version and changelog agree: the source tarball
                    (built and tested without git), the Debian package, the RPM, the tarball,
                    the Windows ZIP and installer, their SHA256SUMS, in build-release/; then
                    the annotated tag vVERSION on the commit (KESTRUM_RELEASE_WINDOWS=0 leaves
                    Windows out)
  help, --help, -h  this text
TEXT
}
start_directory=$PWD  # the game keeps it: PrintScreen saves its screenshots there
cd "$(dirname "$0")"
repository=$PWD

# What the command starts in the background (a virtual X server, the Wine server) and the
# scratch folders it makes: gone when it ends, whether it passed, failed or was interrupted.
helpers=()
scratch=()
wine_prefix=$repository/build-windows/wine
wine_started=""
cleanup() {
  wine_stop
  local pid
  for pid in "${helpers[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ ${#scratch[@]} -eq 0 ] || rm -rf "${scratch[@]}"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# Playing needs the compilers, CMake, SDL2, libpng and giflib (for clips); the tests need the
# rest too (GoogleTest and Google Benchmark, a virtual X server and tools to drive it, clang for the fuzzers, setpriv
# to run as another user, a window manager, clang-format, clang-tidy and Python for the layer
# check, the validators that distributions run on a package, rpm with rpmlint for the RPM, and
# debhelper for Debian's source package).
play_packages=(build-essential cmake ninja-build libsdl2-dev libpng-dev libgif-dev)
test_packages=("${play_packages[@]}" pkg-config libgtest-dev libbenchmark-dev xvfb xauth
  imagemagick x11-utils x11-xserver-utils xdotool openbox libxfixes-dev time clang-16
  libclang-rt-16-dev
  util-linux
  clang-format clang-tidy-16 python3 desktop-file-utils appstream appstream-util lintian mandoc
  bash-completion rpm rpmlint debhelper)
# The Windows edition: the MinGW-w64 cross compiler, Wine to run what it builds, dpkg-dev for
# the source packages of SDL2 and libpng, GoogleTest's sources for its tests, and NSIS for the
# installer.
windows_packages=(cmake ninja-build pkg-config g++-mingw-w64-x86-64-posix mingw-w64-tools
  libz-mingw-w64-dev wine wine64 dpkg-dev googletest nsis)
test_packages+=("${windows_packages[@]}")
# The browser edition: Emscripten, dpkg-dev for giflib's source package, brotli and zopfli for
# the site's compressed copies, and Chromium with Node for its tests. A Node of another origin
# than Debian's brings its own npm, which Debian's npm package would conflict with.
web_packages=(emscripten dpkg-dev chromium brotli zopfli)
command -v npm >/dev/null || web_packages+=(nodejs npm)

install_missing() {  # install_missing PACKAGE...
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || cannot_install "${missing[@]}"
    sudo=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  { "${sudo[@]}" apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"; } ||
    cannot_install "${missing[@]}"
}
cannot_install() {  # cannot_install PACKAGE...: says what to install, and ends the command
  echo "build.sh: could not install what this needs. Install these packages as root, then run" \
    "this again:" >&2
  echo "  apt-get install $*" >&2
  exit 1
}

configure() {  # configure DIR [CMAKE OPTION]...
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

build() {  # build DIR [CMAKE OPTION]...
  configure "$@" && cmake --build "$1" --parallel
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
  # giflib's encoder, for the page's clips, is compiled from Debian's source package.
  local giflib
  { [ -f build/CMakeCache.txt ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKESTRUM_TESTS=OFF -DKESTRUM_BENCH=OFF >/dev/null; } &&
    cmake --build build --parallel --target dataset &&
    giflib=$(packaging/web/fetch-giflib build-web) &&
    NODE_PATH=${NODE_PATH:-/usr/share/nodejs} emcmake cmake -S . -B build-web -G Ninja \
      -DCMAKE_BUILD_TYPE=MinSizeRel -DKESTRUM_WEB_DATA="$PWD/build/data" \
      -DKESTRUM_WEB_GIFLIB="$giflib" "$@" >/dev/null &&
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

# clang-tidy on one file of a build, under a time limit with one retry: now and then a run on a
# busy machine takes many times as long as it should, and a stall is not a finding.
tidy_file() {  # tidy_file [CLANG-TIDY OPTION]... FILE
  local attempt status seconds=${KESTRUM_TIDY_SECONDS:-180}
  for attempt in 1 2; do
    status=0
    timeout "$seconds" clang-tidy-16 --quiet "$@" || status=$?
    [ "$status" -eq 124 ] || return "$status"
    echo "clang-tidy: ${!#} took over $seconds s (attempt $attempt of 2)" >&2
  done
  return 1
}

# No finding of clang-tidy (.clang-tidy) in any translation unit of the project's own (the
# sources, tests, benchmarks and fuzzers) that the build in BUILD_DIR compiles, with that
# build's own compile commands.
tidy_build() {  # tidy_build BUILD_DIR [CLANG-TIDY OPTION]...
  local build_dir=$1 files
  shift
  files=$(sed -n 's|^ *"file": "\(.*\)",\{0,1\}$|\1|p' "$build_dir/compile_commands.json" |
    grep -E "^$repository/(src|tools|bench|tests|fuzz)/" | sort -u) ||
    { echo "clang-tidy: no files of the project's in $build_dir/compile_commands.json" >&2; return 1; }
  export -f tidy_file
  export KESTRUM_TIDY_SECONDS
  # shellcheck disable=SC2016
  xargs -r -P "$(nproc)" -n 1 bash -c 'tidy_file "$@"' tidy -p "$build_dir" "$@" <<<"$files"
}

# The Windows build's files, as its cross compiler sees them: clang does not take the target
# and the C++ library's folders from the compiler's name, so they are given.
tidy_windows() {
  local options=(--extra-arg-before=--target=x86_64-w64-mingw32) folder
  while read -r folder; do
    options+=(--extra-arg=-isystem"$folder")
  done < <(x86_64-w64-mingw32-g++-posix -xc++ -E -v - </dev/null 2>&1 |
    sed -n '/search starts here/,/End of search/s|^ \(/.*/c++.*\)|\1|p')
  tidy_build build-windows "${options[@]}"
}

# The browser build's files, as Emscripten's compiler sees them: its target, system root and
# definitions from `em++ --cflags`, without the flags of its code generator.
tidy_web() {
  local options=(--extra-arg=-fexceptions) flag previous=""
  for flag in $(NODE_PATH=${NODE_PATH:-/usr/share/nodejs} em++ --cflags); do
    case "$previous" in
      -target) options+=(--extra-arg-before=--target="$flag") ;;
      -Xclang) options+=(--extra-arg=-Xclang --extra-arg="$flag") ;;
    esac
    if [ -n "$previous" ]; then
      previous=""
      continue
    fi
    case "$flag" in
      -target | -Xclang | -mllvm) previous=$flag ;;
      -D* | --sysroot=*) options+=(--extra-arg="$flag") ;;
    esac
  done
  tidy_build build-web "${options[@]}"
}

# Every C and C++ file as clang-format writes it, no finding of clang-tidy in the normal build's
# files (the Windows build's are checked after that build, with its commands), and the
# JavaScript as ESLint wants it.
style_checks() {
  local status=0 started=$SECONDS
  git ls-files '*.c' '*.cpp' '*.h' | xargs clang-format --dry-run --Werror || status=1
  tidy_build build || status=1
  # The JavaScript: ESLint's checks and layout rules, from the browser tests' lockfile.
  { (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --silent) &&
    tests/web/node_modules/.bin/eslint --config tests/web/eslint.config.mjs src/web/site bench/web \
      tests/web; } || status=1
  # Includes across the layers, by the targets' links; the browser's map where built (the Windows
  # map would name the X11 file, which only the Linux build compiles).
  local maps=(build/layers.json)
  for map in build-web/layers.json; do [ -f "$map" ] && maps+=("$map"); done
  tools/check-layers "${maps[@]}" || status=1
  echo "The style checks took $((SECONDS - started)) s."
  return $status
}

# The compiler and linker flags of a distribution's package build (Fedora's, which Ubuntu's LTO
# shares), without the settings files its compiler is given there: the normal user's build is
# made with them.
distribution_flags() {
  local flags="-O2 -flto=auto -ffat-lto-objects -fexceptions -g -grecord-gcc-switches -pipe -Wall"
  flags+=" -Werror=format-security -Wp,-U_FORTIFY_SOURCE,-D_FORTIFY_SOURCE=3"
  flags+=" -Wp,-D_GLIBCXX_ASSERTIONS -fstack-protector-strong -fasynchronous-unwind-tables"
  flags+=" -fstack-clash-protection -fno-omit-frame-pointer"
  [ "$(uname -m)" != x86_64 ] || flags+=" -fcf-protection -mno-omit-leaf-frame-pointer"
  echo "CFLAGS=$flags"
  echo "CXXFLAGS=$flags"
  echo "LDFLAGS=-Wl,-z,relro -Wl,--as-needed -Wl,-z,now -flto=auto"
}

# The suite as a distribution runs it: built and run by a normal user, in a copy of the tree
# that the user owns, laid out for Debian and compiled with a distribution's flags
# (distribution_flags: link-time optimization too). Under root that is the user
# KESTRUM_TEST_USER (kestrum-test, made when missing); for a normal user the normal build's
# suite already was this run.
unprivileged_tests() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "The suite ran as user $(id -un) already."
    return 0
  fi
  local user=${KESTRUM_TEST_USER:-kestrum-test} copy
  id -u "$user" >/dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user" ||
    return 1
  copy=$(mktemp -d /tmp/kestrum-as-user-XXXXXX) || return 1
  scratch+=("$copy")
  # The tree as it stands, committed or not, without what git ignores (the builds).
  git ls-files -z --cached --others --exclude-standard |
    tar --null --ignore-failed-read -cf - -T - 2>/dev/null | tar -xf - -C "$copy" || return 1
  mkdir "$copy/home" && chown -R "$user:" "$copy" || return 1
  local flags
  mapfile -t flags < <(distribution_flags)
  echo "The suite as user $user, in $copy, laid out for Debian, with a distribution's flags:"
  # shellcheck disable=SC2016
  setpriv --reuid="$user" --regid="$(id -g "$user")" --init-groups \
    env HOME="$copy/home" USER="$user" LOGNAME="$user" bash -c '
      cd "$0" &&
        env "$@" cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
          -DKESTRUM_TESTS=ON -DKESTRUM_BENCH=OFF -DKESTRUM_WERROR=ON \
          -DKESTRUM_DEBIAN_LAYOUT=ON -DCMAKE_INSTALL_PREFIX=/usr >/dev/null &&
        cmake --build build --parallel >/dev/null &&
        ctest --test-dir build --output-on-failure --parallel "$(nproc)" -LE reproducible' \
    "$copy" "${flags[@]}"
}

# Wine, for the Windows build's programs and tests: a prefix of the build's own, made once
# before any Wine step runs, and one server for it that stays up until wine_stop. The build runs
# its Wine steps side by side; each starting a new prefix or server of its own, they raced.
wine_start() {  # wine_start [DISPLAY]: where the server draws the windows of its programs
  mkdir -p "$wine_prefix"
  local display=()
  [ $# -eq 0 ] || display=(DISPLAY="$1")
  WINEPREFIX=$wine_prefix wineserver -k 2>/dev/null || true  # one left by an earlier build
  WINEPREFIX=$wine_prefix wineserver -w 2>/dev/null || true
  env "${display[@]}" WINEPREFIX="$wine_prefix" wineserver -p || return 1
  wine_started=1
  # Wine's own services start with the first program and stay with the server: started here,
  # they hold no test's output open, which CTest would wait for.
  env "${display[@]}" WINEPREFIX="$wine_prefix" cmake/wine-run wineboot --init >/dev/null 2>&1 ||
    true
}
wine_stop() {
  [ -n "$wine_started" ] || return 0
  WINEPREFIX=$wine_prefix wineserver -k 2>/dev/null || true
  wine_started=""
}

# The Windows edition in build-windows, against the libraries that packaging/windows/build-deps
# builds there once; its programs run under Wine, in the Wine prefix above.
build_windows() {  # build_windows [CMAKE OPTION]...
  packaging/windows/build-deps build-windows || return 1
  [ -n "$wine_started" ] || wine_start || return 1
  WINEPREFIX=$wine_prefix build build-windows --no-warn-unused-cli \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DKESTRUM_WINDOWS_PREFIX="$PWD/build-windows/deps/prefix" -DKESTRUM_BENCH=OFF "$@"
}

# The Windows build's unit and end-to-end suites under Wine, its window under Xvfb, and its
# output against the Linux build's in build/. One Wine server stays up for the build and the
# tests: without it, Wine starts and stops one for every test. It draws its windows on the
# display it starts with, so a virtual one is started first, for all of them.
windows_tests() {
  local status=0 number_file
  number_file=$(mktemp /tmp/kestrum-display-XXXXXX) || return 1
  scratch+=("$number_file")
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  helpers+=($!)
  for _ in $(seq 1 100); do [ -s "$number_file" ] && break; sleep 0.1; done
  [ -s "$number_file" ] || { echo "Xvfb did not start" >&2; return 1; }
  local display=:$(head -1 "$number_file")
  wine_stop
  wine_start "$display" || return 1
  build_windows -DKESTRUM_TESTS=ON -DKESTRUM_WERROR=ON -DKESTRUM_LINUX_BUILD="$PWD/build" ||
    return 1
  # Now and then (3 of some 5000 runs here, never on demand) a test program under Wine ends at
  # once, before its first line: a failed test runs once more, so a real failure fails twice.
  DISPLAY=$display KESTRUM_TEST_DISPLAY=$display WINEPREFIX=$wine_prefix \
    ctest --test-dir build-windows --output-on-failure --parallel "$(nproc)" \
    --repeat until-pass:2 || status=1
  wine_stop
  return $status
}

# The style checks, the suite in a normal build, in the Windows build, again with the
# sanitizers, each fuzzer for KESTRUM_FUZZ_SECONDS (20 by default), then the browser edition
# and its tests. All of them run; any failure fails the command. Compiler warnings are errors
# here.
test_all() {
  local failed=()
  # Everything, whatever a build for playing left in the cache.
  local everything=(-DKESTRUM_TESTS=ON -DKESTRUM_BENCH=ON -DKESTRUM_WERROR=ON)
  build build "${everything[@]}" || failed+=("build")
  style_checks || failed+=("style checks")
  # The source packages (label source) are built once, in the run as a normal user.
  ctest --test-dir build --output-on-failure --parallel "$(nproc)" -LE source || failed+=("tests")
  unprivileged_tests || failed+=("tests as a normal user")
  local windows_start=$SECONDS
  { windows_tests && tidy_windows; } ||
    failed+=("Windows tests")
  echo "The Windows build and its tests took $((SECONDS - windows_start)) s."
  { build build-sanitize "${everything[@]}" -DKESTRUM_SANITIZE=ON && sanitized_tests; } ||
    failed+=("sanitizer tests")
  {
    CC=clang-16 CXX=clang++-16 configure build-fuzz -DKESTRUM_SANITIZE=ON -DKESTRUM_FUZZ=ON \
      -DKESTRUM_TESTS=OFF -DKESTRUM_BENCH=OFF &&
      cmake --build build-fuzz --parallel --target fuzzers &&
      fuzz/run-fuzzers build-fuzz
  } || failed+=("fuzzing")
  if build_web -DKESTRUM_WERROR=ON; then
    { tidy_web && tools/check-layers build-web/layers.json; } || failed+=("browser style checks")
    web_tests || failed+=("browser tests")
  else
    failed+=("browser build")
  fi
  if [ ${#failed[@]} -ne 0 ]; then
    echo "FAILED: ${failed[*]}" >&2
    return 1
  fi
  echo "All passed: style checks, tests, tests as a normal user, Windows tests, sanitizer" \
    "tests, fuzzing, browser tests."
}

# A release, from a clean tree whose version (project() in CMakeLists.txt, the one place it is
# written) is the changelog's newest release, with nothing left under "Unreleased": the source
# tarball from git archive, built and tested where there is no git; the Debian package and the
# tarball from that tree, as the README makes them; the Windows ZIP from that tree too; their
# SHA256SUMS; and the annotated tag vVERSION on the release commit. The packages' times are the
# release commit's.
make_release() {
  local version tag out=$repository/build-release
  git rev-parse --git-dir >/dev/null 2>&1 || { echo "release: not a git checkout" >&2; return 1; }
  # The version, the changelog, the manifest and the tags agree; the tree is clean, nothing
  # is left under Unreleased and the version's tag is new.
  tools/release/release-checks --release || return 1
  version=$(sed -n 's/^project(kestrum VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
  tag=$(tools/release/release-checks --tag)

  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
  export SOURCE_DATE_EPOCH
  rm -rf "$out"
  mkdir -p "$out"
  local source=$out/kestrum-$version.tar.xz
  tools/release/source-archive | xz -T1 -9 >"$source"
  echo "The source tarball: $source"

  # Built and tested where no git is: the tarball unpacked in a folder of its own.
  local unpacked tree
  unpacked=$(mktemp -d /tmp/kestrum-release-XXXXXX)
  scratch+=("$unpacked")
  tar -xJf "$source" -C "$unpacked"
  tree=$unpacked/kestrum-$version
  (
    cd "$tree" &&
      cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRUM_TESTS=ON \
        -DKESTRUM_BENCH=OFF -DKESTRUM_WERROR=ON >/dev/null &&
      cmake --build build --parallel "$(nproc)" >/dev/null &&
      ctest --test-dir build -L 'unit|e2e' -LE 'package|window' --parallel "$(nproc)" \
        --output-on-failure >"$unpacked/ctest.log" 2>&1
  ) || { tail -40 "$unpacked/ctest.log" >&2 || true; echo "release: the source tarball failed" >&2; return 1; }
  echo "The source tarball builds and passes its unit and end-to-end tests without git."

  # The packages, from that tree, as the README makes them.
  (
    umask 022
    cd "$tree" &&
      (cd build && cpack -G TGZ -B "$out" >/dev/null) &&
      cmake -S . -B build -DKESTRUM_DEBIAN_LAYOUT=ON -DCMAKE_INSTALL_PREFIX=/usr >/dev/null &&
      cmake --build build --parallel "$(nproc)" >/dev/null &&
      (cd build && cpack -G DEB -B "$out" >/dev/null) &&
      cmake -S . -B build-rpm -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR=lib64 >/dev/null &&
      cmake --build build-rpm --parallel "$(nproc)" >/dev/null &&
      (cd build-rpm && cpack -G RPM -B "$out" >/dev/null)
  ) || { echo "release: packing the Linux packages failed" >&2; return 1; }
  if [ "${KESTRUM_RELEASE_WINDOWS:-1}" != 0 ]; then
    if ! (cd "$tree" && ./build.sh windows) ||
      ! cp "$tree"/build-windows/kestrum-"$version"-windows-x64.zip \
        "$tree"/build-windows/kestrum-"$version"-windows-x64-setup.exe "$out"/; then
      echo "release: the Windows edition failed" >&2
      return 1
    fi
  fi
  rm -rf "$out/_CPack_Packages"
  (cd "$out" && sha256sum -- kestrum[-_]* >SHA256SUMS)
  echo
  echo "Release $version in $out:"
  (cd "$out" && ls -l -- *)
  # The release's tag, annotated, on the commit it was made from: the metainfo's screenshots are
  # read from it, and a distribution's watch file and source address name it.
  git tag -a "$tag" -m "kestrum $version" HEAD || { echo "release: could not make the tag $tag" >&2; return 1; }
  echo
  echo "Tagged $(git rev-parse --short HEAD) as $tag. Publish the tag and the files and SHA256SUMS"
  echo "with it:"
  echo "  git push origin $tag"
}

command=${1:-}
[ $# -gt 0 ] && shift
case "$command" in
  play)
    install_missing "${play_packages[@]}"
    # Only the game, its data set and its manual page: no tests, no benchmarks.
    configure build -DKESTRUM_TESTS=OFF -DKESTRUM_BENCH=OFF
    cmake --build build --parallel --target kestrum dataset manual
    cd "$start_directory"
    exec "$repository/build/src/kestrum" --data "$repository/build/data" "$@"
    ;;
  web)
    install_missing "${play_packages[@]}" "${web_packages[@]}"
    build_web
    # Sends the build's gzip copies to browsers that take them: 127.0.0.1 only.
    exec python3 tools/web/serve.py build-web/site --port "${KESTRUM_WEB_PORT:-8070}"
    ;;
  windows)
    install_missing "${windows_packages[@]}"
    build_windows -DKESTRUM_TESTS=OFF
    (cd build-windows && cpack -G ZIP >/dev/null && cpack -G NSIS >/dev/null)
    echo "The Windows edition: $(ls build-windows/kestrum-*-windows-x64.zip)" \
      "$(ls build-windows/kestrum-*-windows-x64-setup.exe)"
    ;;
  test)
    install_missing "${test_packages[@]}" "${web_packages[@]}"
    test_all
    ;;
  release)
    install_missing "${play_packages[@]}" pkg-config libgtest-dev dpkg-dev xz-utils git
    [ "${KESTRUM_RELEASE_WINDOWS:-1}" = 0 ] || install_missing "${windows_packages[@]}"
    make_release
    ;;
  help | --help | -h)
    usage
    ;;
  "")
    usage >&2
    exit 2
    ;;
  *)
    echo "build.sh: unknown command '$command'" >&2
    usage >&2
    exit 2
    ;;
esac
