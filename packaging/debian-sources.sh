# shellcheck shell=bash
# Debian source packages for the cross builds' libraries (sourced, not run). The caller sets
# $deps, the folder whose src/ receives them.
: "${deps:?the folder for the source packages}"

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

# apt-get source needs deb-src entries. Add them for exactly the archives that the machine
# already installs from, by copying its own entries with the type changed, in files of their
# own that it names, with how to take them away again.
ensure_source_entries() {
  if apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package:'; then
    return
  fi
  local added=/etc/apt/sources.list.d/kestrum-deb-src
  if ! compgen -G "$added.*" >/dev/null; then
    echo "Adding deb-src entries for the archives in use"
    local entries=""
    for list in /etc/apt/sources.list.d/*.sources; do
      [ -e "$list" ] || continue
      entries+=$(sed -n 's/^Types:.*\bdeb\b.*/Types: deb-src/; p' "$list")$'\n\n'
    done
    if [ -n "$entries" ]; then
      printf '%s' "$entries" | "${sudo[@]}" tee "$added.sources" >/dev/null
    fi
    if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
      sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | "${sudo[@]}" tee "$added.list" >/dev/null
    fi
    local files
    files=$(compgen -G "$added.*" | tr '\n' ' ')
    echo "Added ${files% } for apt-get source; they stay for later builds. To remove them:" \
      "${sudo[*]}${sudo:+ }rm ${files% } && ${sudo[*]}${sudo:+ }apt-get update"
  fi
  "${sudo[@]}" apt-get update -qq
}

# fetch_source PACKAGE: unpacks the Debian source package once, into deps/src/PACKAGE. The
# archives may list a version that they no longer hold (a security update replaced by a newer
# one), so each listed version is tried, the newest first.
fetch_source() {
  local package=$1 version
  [ -f "$deps/src/$package/.fetched" ] && return
  rm -rf "${deps:?}/src/$package" "$deps/src/fetch"
  mkdir -p "$deps/src/fetch"
  for version in $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -rV); do
    if (cd "$deps/src/fetch" && apt-get source -qq "$package=$version" >/dev/null 2>&1); then
      mv "$(find "$deps/src/fetch" -mindepth 1 -maxdepth 1 -type d | head -1)" "$deps/src/$package"
      echo "$version" >"$deps/src/$package/.fetched"
      rm -rf "$deps/src/fetch"
      return
    fi
    rm -rf "$deps/src/fetch"/*
  done
  echo "Could not fetch the source package $package" >&2
  return 1
}

