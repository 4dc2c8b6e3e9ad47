#!/usr/bin/env bash
# bash-completion finds the installed completions of both programs under the prefix's share
# directory, and they complete commands, options and values: every option of the programs'
# tables, as kestrum-option-pages lists them, and nothing else.
#   completion.sh PREFIX OPTION_PAGES
set -euo pipefail
prefix=$1
option_pages=$2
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
# The long options of a program's table, sorted as the completion's answer is.
long_options() {
  "$option_pages" names "$1" | grep -e '^--' | LC_ALL=C sort | tr "\n" " "
}

# Every option of the game, and only those, after a dash.
expect "$(long_options kestrum)" kestrum -
# kestrum-pic's options belong to commands: together its commands take all of them.
every_pic_option=$(for command in to-png from-png "palette from-gpl" info clip; do
  # shellcheck disable=SC2086 # the palette command is two words
  complete_words kestrum-pic $command -
done | tr " " "\n" | grep -e '^--' | LC_ALL=C sort -u | tr "\n" " ")
every_pic_option+=$(complete_words kestrum-pic --v)
[ "$every_pic_option" = "$(long_options kestrum-pic)" ] ||
  { echo "kestrum-pic completes '$every_pic_option', its table has '$(long_options kestrum-pic)'" >&2; failed=1; }

expect "--scale --stats --stop-after " kestrum --s
expect "--data --draw-with --dump-at --dump-end " kestrum --d
expect "--no-aspect --no-focus-pause --no-gamepad --no-stats --no-title " kestrum --no
expect "" kestrum --fps ""
expect "auto cpu gpu " kestrum --draw-with ""
expect "" kestrum -- --
expect "from-gpl from-png " kestrum-pic palette fr
expect "palette " kestrum-pic pal
expect "-- --force --help --palette --scale " kestrum-pic to-png a.dat --
expect "-- --force --help " kestrum-pic from-png a.png -
expect "-- --help " kestrum-pic info a.dat -
expect "1 2 3 4 5 6 7 8 " kestrum-pic to-png a.dat b.png --scale ""
exit $failed
