#!/usr/bin/env bash
# Usage: check_man_pages.sh MANDIR INCLUDE TAVREL: the built manual pages read cleanly (groff
# with every warning, man -l, lexgrog's whatis entry) and say what they are made from: tavrel(1)
# names every option of the tool's --help and its --version; each section 3 page's synopsis
# compiles against the header it names, documents every parameter of its prototypes, and the
# almanac's page every constant and structure field of its header.
set -euo pipefail
mandir=$(realpath "$1")
include=$(realpath "$2")
tavrel=$(realpath "$3")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
render() { MANWIDTH=200 man -l "$1" 2> "$scratch/man.err" | col -b; [ ! -s "$scratch/man.err" ] ||
             { cat "$scratch/man.err"; fail "man -l $(basename "$1") complains"; }; }

# The almanac's page covers every function its header declares, each found by its own name.
almanac_functions=$(sed -n 's/^TAVREL32_API .*[ *]\([a-z0-9_]*\)(.*/\1/p' \
                        "$include/tavrel32_almanac.h")
for function in $almanac_functions; do
  [ "$(realpath "$mandir/$function.3")" = "$mandir/tavrel32_almanac.3" ] ||
    fail "man $function does not find tavrel32_almanac(3)"
done
# page, the whatis entries lexgrog must find (one name each)
for entry in "tavrel.1 tavrel" "SYUTUBOTU.3 SYUTUBOTU" "tavrel32_days.3 tavrel32_days" \
             "tavrel32_almanac.3 $(echo $almanac_functions)"; do
  set -- $entry
  page="$mandir/$1"
  shift
  [ -f "$page" ] || fail "no $page"
  warnings=$(groff -man -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || { echo "$warnings"; fail "groff warns on $(basename "$page")"; }
  whatis=$(lexgrog "$page" | sed 's/^[^:]*: "//; s/"$//')
  for name in "$@"; do
    grep -qE "^$name - [^ ].{20,}" <<< "$whatis" ||
      fail "$(basename "$page"): lexgrog finds no whatis entry for $name: $whatis"
  done
  render "$page" > "$scratch/$(basename "$page").txt"
done

text="$scratch/tavrel.1.txt"
for option in $("$tavrel" --help | grep -oE -- '(^|[[:space:]])--[a-z][a-z-]*' | sort -u); do
  grep -qe "$option" "$text" || fail "tavrel(1) does not name $option"
done
version=$("$tavrel" --version | grep -oE '[0-9]+\.[0-9]+\.[0-9]+' | head -n 1)
grep -q "tavrel $version" "$text" || fail "tavrel(1) is not of version $version"
grep -q "^SYNOPSIS" "$text" && grep -q "^DESCRIPTION" "$text" || fail "tavrel(1) lacks its sections"

for page in SYUTUBOTU tavrel32_days tavrel32_almanac; do
  text="$scratch/$page.3.txt"
  # The synopsis is C: its #include and prototypes, which must agree with the header's.
  sed -n '/^SYNOPSIS/,/^ *Link with/p' "$text" | sed '1d;$d' > "$scratch/$page.c"
  grep -q "^ *#include <tavrel32" "$scratch/$page.c" || fail "$page(3): no #include in the synopsis"
  cc -std=c11 -Wall -Werror -fsyntax-only -I "$include" "$scratch/$page.c" ||
    fail "$page(3): its synopsis does not compile against the header"
  # Every parameter is described: a term of the description (a line of its own, alone or with
  # the names it shares its description with), or named in it.
  sed -n '/^DESCRIPTION/,/^[A-Z]/p' "$text" > "$scratch/$page.description"
  parameters=$(tr '\n' ' ' < "$scratch/$page.c" | grep -oE '[A-Za-z]+ *[,)]' | tr -d ' ,)')
  for parameter in $parameters; do
    grep -qw "$parameter" "$scratch/$page.description" ||
      fail "$page(3) does not describe the parameter $parameter"
  done
  # The argument lists are lists: the first parameter is a term of its own.
  first=$(echo "$parameters" | head -n 1)
  grep -A 1 '^\.TP' "$mandir/$page.3" |
    grep -qE "^\\\\fB([A-Za-z]+, )*$first(, [A-Za-z]+)*\\\\fP$" ||
    fail "$page(3) does not list its first parameter $first as a term"
  grep -q "^SEE ALSO" "$text" || fail "$page(3) has no SEE ALSO"
done
text="$scratch/tavrel32_almanac.3.txt"
header="$include/tavrel32_almanac.h"
for name in $(sed -n 's/^#define \(TAVREL32_[A-Z_]*\) [0-9].*/\1/p' "$header"); do
  grep -qE "^ {7}$name [0-9]" "$text" || fail "tavrel32_almanac(3) lacks the constant $name"
done
fields=$(sed -n '/^typedef struct/,/^}/p' "$header" | sed -n 's/^  [a-z]\+ \([A-Za-z]*\)[[;].*/\1/p')
for field in $fields; do
  grep -qE "^ {7}[a-z]+ $field(\[[0-9]+\])?$" "$text" ||
    fail "tavrel32_almanac(3) lacks the structure field $field"
done
echo "man pages: groff, man and lexgrog read all four; tavrel(1) names every option;" \
     "the synopses compile; every parameter, constant and field is described"
