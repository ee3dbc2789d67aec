#!/usr/bin/env bash
# Fetches the Debian source packages the Windows build of tavrel.exe is made from, into
# build-deps/ (not part of this repository):
#   build-deps/howardhinnant-date   Howard Hinnant's date library (its time zone code, tz.cpp)
#   build-deps/tzdata               the IANA time zone database as text, shipped in the kit
#   build-deps/erfa                 ERFA, for the Moon of tavrel --moon and --phases
# Adds a deb-src entry for the system's Debian release if there is none (needs root or sudo).
# Does nothing for a package already there. Needs dpkg-source (dpkg-dev).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deps="$root/build-deps"
mkdir -p "$deps"

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

need=()
[ -f "$deps/howardhinnant-date/src/tz.cpp" ] || need+=(howardhinnant-date)
[ -f "$deps/tzdata/europe" ] || need+=(tzdata)
[ -f "$deps/erfa/src/moon98.c" ] || need+=(erfa)
[ ${#need[@]} -eq 0 ] && exit 0

if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  echo "Adding the deb-src entry for Debian $codename"
  $sudo tee /etc/apt/sources.list.d/tavrel32-sources.sources > /dev/null <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  $sudo apt-get update -q > /dev/null
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 777 "$scratch"  # apt's download user writes here
for p in "${need[@]}"; do
  (cd "$scratch" && apt-get source --download-only -q "$p" > /dev/null 2>&1) ||
    { echo "could not fetch the source of $p" >&2; exit 1; }
  dsc=$(ls "$scratch"/"${p}"_*.dsc | head -n 1)
  rm -rf "${deps:?}/$p"
  # Unpacked as Debian builds it: the upstream source with Debian's patches applied (apt has
  # checked the files against the signed archive index).
  dpkg-source --no-check -x "$dsc" "$deps/$p" > /dev/null
  echo "$p: $(basename "$dsc" .dsc)"
done
