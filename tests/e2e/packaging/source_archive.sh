#!/usr/bin/env bash
# The source release holds the tree's sources and nothing a build or Python made: no
# __pycache__ folder, no .pyc, no object or library. Needs git (a tarball's tree has none).
#   source_archive.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
command -v git >/dev/null || { echo "git is not installed" >&2; exit 77; }
git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1 ||
  { echo "$source_dir is not a git checkout (a source tarball's tree)" >&2; exit 77; }
list=$(mktemp /tmp/kestrum-source-list-XXXXXX)
trap 'rm -f "$list"' EXIT
"$source_dir/tools/release/source-archive" --worktree | tar -tf - >"$list"
for file in CMakeLists.txt CHANGELOG.md LICENSE tools/web/serve.py; do
  grep -qx "kestrum-[0-9.]*/$file" "$list" || { echo "the source archive has no $file" >&2; exit 1; }
done
if grep -E '(^|/)__pycache__/|\.py[co]$|\.o$|\.so$' "$list"; then
  echo "the source archive holds the files above, which a build or Python made" >&2
  exit 1
fi
echo "the source archive holds $(grep -cv '/$' "$list") files, none of them made by a build"
