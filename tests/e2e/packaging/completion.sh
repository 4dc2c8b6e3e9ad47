#!/usr/bin/env bash
# bash-completion finds the installed completions of both programs under the prefix's share
# directory, and they complete commands, options and values.
#   completion.sh PREFIX
set -euo pipefail
prefix=$1
loader=/usr/share/bash-completion/bash_completion
[ -f "$loader" ] ||
  { echo "skipped: bash-completion is missing (./build.sh test installs it)"; exit 77; }

# complete_words COMMAND WORD... : what bash-completion offers for the last word.
complete_words() {
  XDG_DATA_DIRS="$prefix/share" bash --norc --noprofile -c '
    source "$0"
    command=$1
    shift
    _completion_loader "$command"
    function=$(complete -p "$command" | sed -n "s/.*-F \([^ ]*\).*/\1/p")
    [ -n "$function" ] || { echo "no completion for $command"; exit 1; }
    COMP_WORDS=("$command" "$@")
    COMP_CWORD=$#
    "$function" "$command" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    [ ${#COMPREPLY[@]} -eq 0 ] || printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | tr "\n" " "
  ' "$loader" "$@"
}

failed=0
expect() {  # expect "WANTED" COMMAND WORD...
  local wanted=$1
  shift
  local got
  got=$(complete_words "$@")
  if [ "$got" != "$wanted" ]; then
    echo "completing '$*': wanted '$wanted', got '$got'" >&2
    failed=1
  fi
}
expect "--scale --stats --stop-after " kestrum --s
expect "--data --dump-at --dump-end " kestrum --d
expect "" kestrum --fps ""
expect "" kestrum -- --
expect "from-gpl from-png " kestrum-pic palette fr
expect "palette " kestrum-pic pal
expect "-- --help --palette --scale " kestrum-pic to-png a.dat --
expect "-- --help " kestrum-pic from-png a.png -
expect "1 2 3 4 5 6 7 8 " kestrum-pic to-png a.dat b.png --scale ""
exit $failed
