#!/usr/bin/env bash
# The version, the changelog, the manifest and the release tags agree in this tree
# (tools/release/release-checks), the metainfo's screenshots are read from this version's tag
# as the release command names it, and the check finds each kind of disagreement in a small
# repository of its own.
#   release_names.sh SOURCE_DIR METAINFO SCREENSHOTS_URL HOMEPAGE
set -euo pipefail
source_dir=$1 metainfo=$2 screenshots=$3 homepage=$4
checks=$source_dir/tools/release/release-checks
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

"$checks" "$source_dir" || fail "this tree's version, changelog, manifest and tags disagree"
tag=$("$checks" --tag "$source_dir")
[[ "$tag" =~ ^v[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "the release's tag '$tag' is not vX.Y.Z"
# The screenshots' default address is the home page's files at the tag; an address of the
# builder's own elsewhere is left as it is.
if [[ "$screenshots" == "$homepage/raw/"* ]]; then
  [ "$screenshots" = "$homepage/raw/$tag/docs/images" ] ||
    fail "the screenshots are read at $screenshots, not at the tag $tag"
  grep -q "<image type=\"source\"[^>]*>$homepage/raw/$tag/docs/images/" "$metainfo" ||
    fail "the metainfo's screenshots are not read at the tag $tag"
fi
version=${tag#v}
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"

command -v git >/dev/null || { echo "skipped the fixtures: git is not installed"; exit $((failures > 0)); }
work=$(mktemp -d /tmp/kestrum-release-names-XXXXXX)
trap 'rm -rf "$work"' EXIT
# A repository of the files the check reads, at version 1.1.0, with v1.0.0 tagged.
repository() {
  rm -rf "$work/repo"
  mkdir -p "$work/repo/packaging/windows"
  cd "$work/repo"
  git init -q
  git config user.email test@example.invalid
  git config user.name test
  set_version 1.0.0
  printf '# Changes\n\n## Unreleased\n\n## 1.0.0 (2026-01-01)\n\nFirst.\n' >CHANGELOG.md
  git add -A && git commit -qm one && git tag -a v1.0.0 -m one
  set_version 1.1.0
  printf '# Changes\n\n## Unreleased\n\n## 1.1.0 (2026-06-01)\n\nSecond.\n\n## 1.0.0 (2026-01-01)\n\nFirst.\n' >CHANGELOG.md
  git add -A && git commit -qm two
}
set_version() {
  mkdir -p packaging/rpm packaging/debian
  echo "project(kestrum VERSION $1 LANGUAGES C CXX)" >CMakeLists.txt
  echo "<assemblyIdentity type=\"win32\" name=\"kestrum\" version=\"$1.0\"/>" \
    >packaging/windows/kestrum.manifest
  printf 'Name: kestrum\nVersion: %s\n' "$1" >packaging/rpm/kestrum.spec
  echo "kestrum ($1-1) unstable; urgency=medium" >packaging/debian/changelog
}
repository
"$checks" "$work/repo" || fail "the fixture's own repository fails the check"
"$checks" --release "$work/repo" || fail "the fixture's repository cannot be released"
[ "$("$checks" --tag "$work/repo")" = v1.1.0 ] || fail "the fixture's tag is not v1.1.0"

# Each case: what breaks the agreement, the mode, and what the check must say.
cases=(
  "set_version 1.2.0|check|newest release is '1.1.0', CMakeLists.txt's version '1.2.0'"
  "sed -i 's/1.1.0.0/1.0.0.0/' packaging/windows/kestrum.manifest|check|does not name version 1.1.0.0"
  "sed -i 's/^Version: .*/Version: 1.0.0/' packaging/rpm/kestrum.spec|check|kestrum.spec is at version '1.0.0', not 1.1.0"
  "sed -i 's/(1.1.0-1)/(1.0.0-2)/' packaging/debian/changelog|check|newest entry is for '1.0.0', not 1.1.0"
  "sed -i 's/^## 1.1.0 (2026-06-01)/## 1.1.0 (2025-06-01)/' CHANGELOG.md|check|is dated 2026-01-01, after 1.1.0's 2025-06-01"
  "sed -i 's/^## 1.0.0 /## 1.2 /' CHANGELOG.md|check|'## 1.2 (2026-01-01)' is not"
  "sed -i '/^## Unreleased/d' CHANGELOG.md|check|not '## Unreleased'"
  "git tag v1.1.0|check|the tag v1.1.0 is not annotated"
  "git tag -a v0.9.0 -m old HEAD~1|check|the tag v0.9.0 is on a commit whose version is not 0.9.0"
  "git tag -a v1.1 -m odd|check|the tag v1.1 is not named vX.Y.Z"
  "git tag -a v1.1.0 -m done|release|the tag v1.1.0 exists already"
  "echo change >>LICENSE|release|changes that are not committed"
  "sed -i 's/^## Unreleased/&\n\n- A change./' CHANGELOG.md && git commit -qam more|release|lists changes under Unreleased"
)
for case in "${cases[@]}"; do
  IFS='|' read -r breakage mode expected <<<"$case"
  repository
  eval "$breakage"
  options=()
  [ "$mode" = release ] && options=(--release)
  said=$("$checks" "${options[@]}" "$work/repo" 2>&1) && fail "passes after: $breakage"
  grep -qF -- "$expected" <<<"$said" || fail "after '$breakage' it says: $said (not: $expected)"
done
exit $((failures > 0))
