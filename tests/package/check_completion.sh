#!/usr/bin/env bash
# Usage: check_completion.sh COMPLETION TAVREL: the bash completion for tavrel, loaded as
# bash-completion loads it, completes each command line of the table below to the words given;
# it offers every option the tool's --help names; and what it offers for --twilight and --tz the
# tool accepts. Zone names come from a small database of each layout (tzdata.zi, or files alone)
# and from the system's.
set -euo pipefail
completion=$(realpath "$1")
tavrel=$(realpath "$2")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
framework=/usr/share/bash-completion/bash_completion
[ -r "$framework" ] || fail "no bash-completion ($framework): scripts/setup.sh --all"

# A database with tzdata.zi (its zones and links), and one of files only, with the copies
# under posix/ and right/ and the tables that are not zones.
zi="$scratch/zi"
mkdir -p "$zi"
cat > "$zi/tzdata.zi" <<'ZI'
# version 2026b
R E 1981 ma - Mar lastSu 1u 1 S
Z Europe/London -0:1:15 - LMT 1847 D 1 0s
Z Europe/Lisbon -0:36:45 - LMT 1884
Z Asia/Tokyo 9:18:59 - LMT 1887 D 31 15u
L Europe/London GB
L Asia/Tokyo Japan
ZI
files="$scratch/files"
mkdir -p "$files/Europe" "$files/posix/Europe" "$files/right/Europe" "$files/America/Argentina"
touch "$files/Europe/London" "$files/Europe/Lisbon" "$files/posix/Europe/Lima" \
      "$files/right/Europe/Lima" "$files/America/Argentina/Salta" "$files/zone1970.tab" \
      "$files/iso3166.tab" "$files/leapseconds"

# Each case: TZDIR (or - for the system's), the words up to the cursor (the last one is the word
# being completed, _ for an empty one), =, and the words expected in COMPREPLY, sorted.
cases=(
  "- tavrel --tw = --twilight"
  "- tavrel --li = --library-days --library-values"
  "- tavrel 2020-06 --csv --js = --json"
  "- tavrel --twilight _ = astronomical civil nautical"
  "- tavrel --twilight n = nautical"
  "- tavrel --twilight=a = astronomical"
  "- tavrel --lon _ ="
  "- tavrel --utc-offset + ="
  "- tavrel 2020 _ ="
  "$zi tavrel --tz Europe/L = Europe/Lisbon Europe/London"
  "$zi tavrel --tz _ = Asia/Tokyo Europe/Lisbon Europe/London GB Japan local"
  "$zi tavrel --tz J = Japan"
  "$zi tavrel --tz lo = local"
  "$zi tavrel --lon 139.7 --tz=Asia/ = Asia/Tokyo"
  "$files tavrel --tz Europe/ = Europe/Lisbon Europe/London"
  "$files tavrel --tz _ = America/Argentina/Salta Europe/Lisbon Europe/London local"
)
complete_line() {  # TZDIR word...: the sorted completions of the last word
  local tzdir=$1
  shift
  env ${tzdir:+TZDIR="$tzdir"} PATH="$(dirname "$tavrel"):$PATH" bash --norc --noprofile -c '
    source "$1" && source "$2" || exit 3
    shift 2
    COMP_WORDS=("$@")
    [ "${COMP_WORDS[-1]}" = _ ] && COMP_WORDS[-1]=""
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="" previous=""
    for w in "${COMP_WORDS[@]}"; do  # as typed: no space around the = of --tz=Europe/L
      if [ "$w" = = ] || [ "$previous" = = ]; then
        COMP_LINE+=$w
      else
        COMP_LINE+=${COMP_LINE:+ }$w
      fi
      previous=$w
    done
    COMP_POINT=${#COMP_LINE}
    complete -p tavrel > /dev/null || exit 4
    _tavrel tavrel "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"
    printf "%s\n" "${COMPREPLY[@]}" | sed "/^$/d" | LC_ALL=C sort | tr "\n" " "
  ' completion "$framework" "$completion" "$@" || fail "bash could not run the completion ($?)"
}
for case in "${cases[@]}"; do
  read -ra fields <<< "$case"
  tzdir=${fields[0]}
  [ "$tzdir" = - ] && tzdir=
  line=() want=""
  for ((i = 1; i < ${#fields[@]}; i++)); do
    [ "${fields[i]}" = = ] && { want="${fields[*]:i+1}"; break; }
    line+=("${fields[i]}")
  done
  # bash splits --tz=Europe/L at the = (COMP_WORDBREAKS), as bash-completion expects
  words=()
  for w in "${line[@]}"; do
    if [[ $w == --*=* ]]; then words+=("${w%%=*}" "=" "${w#*=}"); else words+=("$w"); fi
  done
  got=$(complete_line "$tzdir" "${words[@]}")
  [ "$got" = "${want:+$want }" ] || fail "completing '${line[*]}' gives '$got', not '$want'"
done
echo "bash completion: ${#cases[@]} command lines complete as expected"

# Every option --help names is offered, and every --twilight kind and the system's zones it
# offers are taken by the tool.
offered=$(complete_line "" tavrel --)
for option in $("$tavrel" --help | grep -oE -- '(^|[[:space:]])--[a-z][a-z-]*' | sort -u); do
  [[ " $offered " == *" $option "* ]] || fail "the completion does not offer $option"
done
for kind in $(complete_line "" tavrel --twilight _); do
  "$tavrel" 2020-06-21 --twilight "$kind" > /dev/null || fail "tavrel refuses --twilight $kind"
done
zones=$(complete_line "" tavrel --tz Europe/)
[ "$(echo "$zones" | wc -w)" -gt 20 ] || fail "the system's zones under Europe/: $zones"
for zone in $zones local; do
  "$tavrel" 2020-06-21 --lon 0.1 --lat 51.5 --tz "$zone" --csv > /dev/null ||
    fail "tavrel refuses --tz $zone"
done
echo "bash completion: every option of --help; the twilights and the system's" \
     "$(echo "$zones" | wc -w) zones under Europe/ it offers, tavrel takes"
