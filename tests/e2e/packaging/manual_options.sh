#!/usr/bin/env bash
# Each manual page has an entry for every option of its program's table, as
# kestrum-option-pages lists them, and the game's page one for every key of the config file.
#   manual_options.sh OPTION_PAGES KESTRUM_PAGE KESTRUM_PIC_PAGE KESTRUM
set -euo pipefail
option_pages=$1
declare -A pages=([kestrum]=$2 [kestrum-pic]=$3)
kestrum=$4

failed=0
# has_entry PAGE NAME: a request line that sets NAME in bold, as an entry of the page starts.
has_entry() {
  local escaped=${2//-/\\-}
  grep -E -q -e "^\.(B|BI|BR) (.* )?\"?$(printf '%s' "$escaped" | sed 's/[\\.]/\\&/g')\"?( |$)" "$1"
}
for program in kestrum kestrum-pic; do
  while read -r name; do
    has_entry "${pages[$program]}" "$name" ||
      { echo "${pages[$program]} has no entry for $program's $name" >&2; failed=1; }
  done < <("$option_pages" names "$program")
done
# The config file's keys, as --print-config writes them.
while read -r key; do
  grep -q -e "^\.BI \"${key//-/\\\\-} = \"" "${pages[kestrum]}" ||
    { echo "${pages[kestrum]} has no entry for the config key $key" >&2; failed=1; }
done < <("$kestrum" --print-config | sed -n 's/^\([a-z-]*\) = .*/\1/p')
exit $failed
