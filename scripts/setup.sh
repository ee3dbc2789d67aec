#!/usr/bin/env bash
# Installs what building and testing Tavrel32 needs, from Debian's packages.
#   scripts/setup.sh          the library, the tool, the manual pages and the bash completion
#                             (help2man, python3, man, groff, bash-completion), the Linux tests
#   scripts/setup.sh --all    also the Windows cross compilers, wine, clang for fuzzing, the
#                             bindings' compilers and runtimes (Python, Free Pascal with its
#                             JSON and process units, Mono with its JSON reader, xbuild and
#                             the .NET Framework reference assemblies), the packaging tools
#                             (lintian for the .debs), the accuracy report's Python libraries
#                             and the calendar parser and program the iCalendar feed is checked
#                             with, CLDR's Windows zone names for tavrel.exe, node and npm for
#                             the almanac's check against Astronomy Engine, Chromium and wrk for
#                             tavrel-serve's page test and its bench, and qemu-user, whose
#                             qemu-x86_64 runs tests as a processor without AVX2
set -euo pipefail

packages=(cmake make g++ binutils googletest libgtest-dev libbenchmark-dev libhowardhinnant-date-dev tzdata
          liberfa-dev nlohmann-json3-dev libcli11-dev help2man python3 man-db groff-base
          bash-completion libcpp-httplib-dev)
if [ "${1:-}" = "--all" ]; then
  packages+=(clang libclang-rt-dev lld llvm g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine32:i386 wine64
             python3 python3-pytest python3-setuptools python3-pip python3-venv
             python3-numpy python3-pandas python3-dask python3-distributed
             fp-compiler fp-units-rtl fp-units-fcl fp-utils fpc-source mono-mcs mono-runtime nuget
             libmono-system-runtime-serialization4.0-cil libmono-system-xml-linq4.0-cil
             mono-xbuild mono-devel
             pkg-config dpkg-dev file zip unzip lintian
             python3-ephem python3-matplotlib librsvg2-bin fonts-dejavu-core chromium
             python3-icalendar khal unicode-cldr-core nodejs wrk qemu-user)
  # Debian's npm for the almanac's peer Astronomy Engine, unless the node installed brings its own
  # (NodeSource's nodejs provides npm and conflicts with Debian's).
  command -v npm > /dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
if printf '%s\n' "${missing[@]}" | grep -q ':i386$'; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
