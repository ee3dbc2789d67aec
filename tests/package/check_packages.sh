#!/usr/bin/env bash
# Usage: check_packages.sh DIST: the packages scripts/package.sh made are complete and usable.
# The .deb and the .tar.gz are each unpacked into a scratch root, where a tiny consumer is built
# both with find_package(Tavrel32 CONFIG) and with pkg-config and must get one day right; the
# Windows zip holds what a Windows user needs; the Python wheels hold the package and the right
# library, carry true tags, and the Linux one installs and works in a fresh virtual environment
# on every Python 3.8 or later the machine has; the NuGet package installs from a local feed with
# Debian's nuget, and a C# program built against it runs with mono on its Linux library; building
# everything again from the same source in fresh build trees gives the same bytes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dist=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

consume() {  # root: usr-like prefix holding lib/, include/, bin/
  local prefix=$1 name=$2 libdir
  libdir=$(dirname "$(find "$prefix" -name 'libTavrel32.so.1' | head -n 1)")
  [ -n "$libdir" ] || fail "$name: no libTavrel32.so.1"
  readelf -d "$libdir/libTavrel32.so.1" | grep -q 'SONAME.*\[libTavrel32.so.1\]' ||
    fail "$name: soname"
  readelf -d "$libdir/libTavrel32.so.1" | grep -q 'NEEDED.*\[libc.so.6\]' ||
    fail "$name: libc is not recorded as needed"
  cmake -S "$here/consumer" -B "$scratch/$name-cmake" -DCMAKE_PREFIX_PATH="$prefix" > /dev/null
  cmake --build "$scratch/$name-cmake" > /dev/null
  LD_LIBRARY_PATH="$libdir" "$scratch/$name-cmake/consumer" || fail "$name: find_package consumer"
  # shellcheck disable=SC2046
  cc -o "$scratch/$name-pc" "$here/consumer/consumer.c" \
     $(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs tavrel32)
  LD_LIBRARY_PATH="$libdir" "$scratch/$name-pc" || fail "$name: pkg-config consumer"
  "$prefix/bin/tavrel" 2020-06-21 --lon 139.6917 --lat 35.6895 --utc-offset +09:00 --library-days \
    --csv | grep -q ',04:26,19:00,' ||
    fail "$name: tavrel"
  "$prefix/bin/tavrel" 2020-06-21 --lon -74.006 --lat 40.7128 --tz America/New_York --csv |
    grep -q ',2020-06-21T20:31-04:00,9.31,2020-06-22,' || fail "$name: tavrel --tz"
  "$prefix/bin/tavrel" 2024-01-26 --lon 139.6917 --lat 35.6895 --tz Asia/Tokyo --phases --moon \
    --csv | grep -q ',2024-01-26T17:21+09:00,-,2024-01-26T07:18+09:00,Full Moon 2024-01-26T02:54+09:00$' ||
    fail "$name: tavrel --moon --phases"
  echo "$name: find_package and pkg-config consumers and tavrel (with --tz) work"
}

deb=$(ls "$dist"/tavrel32_*.deb)
dpkg-deb -f "$deb" Package | grep -qx tavrel32 || fail "deb package name"
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "deb depends on libc6"
dpkg-deb -f "$deb" Depends | grep -q 'libdate-tz3' || fail "deb depends on libdate-tz3 (tavrel's zones)"
dpkg-deb -f "$deb" Depends | grep -q 'tzdata' || fail "deb depends on tzdata"
dpkg-deb -f "$deb" Depends | grep -q 'liberfa1' || fail "deb depends on liberfa1 (tavrel's Moon)"
dpkg-deb -x "$deb" "$scratch/deb"
consume "$scratch/deb/usr" deb

tar xzf "$(ls "$dist"/Tavrel32-*-linux-*.tar.gz)" -C "$scratch"
consume "$(ls -d "$scratch"/Tavrel32-*-linux-*)" tarball

zip=$(ls "$dist"/Tavrel32-*-windows.zip)
top=$(basename "$zip" .zip)
listing=$(unzip -Z1 "$zip")
for f in x86/Tavrel32.dll x64/Tavrel32.dll tavrel.exe include/tavrel32.h README.txt \
         tzdata/europe tzdata/zone1970.tab tzdata/windowsZones.xml tzdata/windowsZones-LICENSE tzdata/version \
         bindings/vba/Tavrel32.bas bindings/dotnet/Tavrel32.cs bindings/pascal/Tavrel32.pas \
         bindings/python/tavrel32/__init__.py; do
  echo "$listing" | grep -qx "$top/$f" || fail "the zip lacks $f"
done
unzip -q "$zip" -d "$scratch/zip"
file "$scratch/zip/$top/x86/Tavrel32.dll" | grep -q 'PE32 executable (DLL).*Intel 80386' ||
  fail "x86/Tavrel32.dll is not a 32-bit DLL"
file "$scratch/zip/$top/x64/Tavrel32.dll" | grep -q 'PE32+ executable (DLL).*x86-64' ||
  fail "x64/Tavrel32.dll is not a 64-bit DLL"
grep -q $'\r$' "$scratch/zip/$top/README.txt" || fail "README.txt has no CR LF line ends"

# The wheels: names, tags, file lists, and the library inside each.
version=${top#Tavrel32-}
version=${version%-windows}
wheel_files() { unzip -Z1 "$1" | LC_ALL=C sort | tr '\n' ' '; }
info="tavrel32-$version.dist-info"
common="$info/METADATA $info/RECORD $info/WHEEL tavrel32/__init__.py tavrel32/_arrays.py tavrel32/_local.py tavrel32/py.typed"
for w in "manylinux_2_17_x86_64.manylinux2014_x86_64 libTavrel32.so.1" \
         "win32 x86/Tavrel32.dll" "win_amd64 x64/Tavrel32.dll"; do
  set -- $w
  whl="$dist/tavrel32-$version-py3-none-$1.whl"
  [ -f "$whl" ] || fail "no wheel $(basename "$whl")"
  want=$(echo $common "tavrel32/$2" | tr ' ' '\n' | LC_ALL=C sort | tr '\n' ' ')
  [ "$(wheel_files "$whl")" = "$want" ] || fail "$(basename "$whl") holds: $(wheel_files "$whl")"
  tags=$(unzip -p "$whl" "$info/WHEEL" | sed -n 's/^Tag: //p' | tr '\n' ' ')
  [ "$tags" = "$(echo "$1" | tr '.' '\n' | sed 's/^/py3-none-/' | tr '\n' ' ')" ] ||
    fail "$(basename "$whl") tags: $tags"
  unzip -p "$whl" "$info/WHEEL" | grep -qx 'Root-Is-Purelib: false' || fail "$1: purelib"
done
for arch in x86 x64; do
  plat=$([ $arch = x86 ] && echo win32 || echo win_amd64)
  unzip -p "$dist/tavrel32-$version-py3-none-$plat.whl" "tavrel32/$arch/Tavrel32.dll" |
    cmp - "$scratch/zip/$top/$arch/Tavrel32.dll" || fail "the $plat wheel's DLL is not the kit's"
done
# manylinux_2_17: the library needs no C library symbol newer than 2.17, and no library but the
# C library's own.
linux_whl="$dist/tavrel32-$version-py3-none-manylinux_2_17_x86_64.manylinux2014_x86_64.whl"
unzip -q "$linux_whl" -d "$scratch/whl"
lib="$scratch/whl/tavrel32/libTavrel32.so.1"
newest=$(objdump -T "$lib" | grep -o 'GLIBC_[0-9.]*' | sed 's/GLIBC_//' | sort -V | tail -n 1)
[ "$(printf '%s\n2.17\n' "$newest" | sort -V | tail -n 1)" = 2.17 ] ||
  fail "the library needs GLIBC_$newest, above manylinux 2.17"
needed=$(readelf -d "$lib" | sed -n 's/.*NEEDED.*\[\(.*\)\]/\1/p' | LC_ALL=C sort | tr '\n' ' ')
case "$needed" in "libc.so.6 " | "libc.so.6 libm.so.6 ") ;; *) fail "the library needs $needed" ;; esac
echo "wheels: names, tags and files right; the Windows wheels' DLLs are the kit's; the Linux" \
     "library needs GLIBC ${newest:-none} at most and only $needed"
# Installed with pip from the file alone into a fresh virtual environment without system site
# packages, with no library installed and no TAVREL32_LIBRARY: the README's day, exactly.
pythons=$(ls /usr/bin/python3 "${PYENV_ROOT:-$HOME/.pyenv}"/versions/*/bin/python3 2>/dev/null || true)
tried=0
for py in $pythons; do
  "$py" -c 'import sys; sys.exit(sys.version_info < (3, 8))' 2> /dev/null || continue
  venv="$scratch/venv-$tried"
  "$py" -m venv "$venv" > /dev/null || fail "$py: no venv"
  env -u TAVREL32_LIBRARY PIP_DISABLE_PIP_VERSION_CHECK=1 "$venv/bin/pip" install -q --no-index \
      "$linux_whl" || fail "$py: pip could not install the wheel"
  got=$(cd "$scratch" && env -u TAVREL32_LIBRARY -u PYTHONPATH "$venv/bin/python" -c '
import datetime, os, tavrel32
d = tavrel32.day(datetime.date(2020, 6, 21), 139.6917, 35.6895)
assert os.path.dirname(tavrel32._library._name) == os.path.dirname(tavrel32.__file__)
print(d.raw, d.sunrise.isoformat(), d.sunset.isoformat())')
  [ "$got" = "(1, 0.3, 4.26, 19.0) 2020-06-21T04:26:00+09:00 2020-06-21T19:00:00+09:00" ] ||
    fail "$py: the installed wheel gives $got"
  echo "wheel installed and used on $("$py" --version 2>&1)"
  tried=$((tried + 1))
done
[ "$tried" -gt 0 ] || fail "no Python 3.8 or later to install the wheel into"
# The sdist builds and installs offline with Debian's setuptools (no build isolation), and
# finds the library through TAVREL32_LIBRARY.
PIP_DISABLE_PIP_VERSION_CHECK=1 PIP_ROOT_USER_ACTION=ignore /usr/bin/python3 -m pip install -q --no-index \
    --no-build-isolation --target "$scratch/sdist" "$dist/tavrel32-$version.tar.gz" ||
  fail "the sdist does not install"
got=$(cd "$scratch" && TAVREL32_LIBRARY="$lib" PYTHONPATH="$scratch/sdist" /usr/bin/python3 -c '
import datetime, tavrel32
print(tavrel32.day(datetime.date(2020, 6, 21), 139.6917, 35.6895).raw)')
[ "$got" = "(1, 0.3, 4.26, 19.0)" ] || fail "the sdist's package gives $got"
echo "sdist: installed offline and used"

# NuGet: the file list, an install from a local feed, and a C# program against what it installed.
nupkg="$dist/Tavrel32.$version.nupkg"
listed=$(unzip -Z1 "$nupkg" | grep -v '^package/services/metadata/core-properties/' |
         LC_ALL=C sort | tr '\n' ' ')
[ "$listed" = "README.md Tavrel32.nuspec [Content_Types].xml _rels/.rels build/Tavrel32.targets lib/net45/Tavrel32.dll runtimes/linux-x64/native/libTavrel32.so runtimes/win-x64/native/Tavrel32.dll runtimes/win-x86/native/Tavrel32.dll " ] ||
  fail "the NuGet package holds: $listed"
for arch in x86 x64; do
  unzip -p "$nupkg" "runtimes/win-$arch/native/Tavrel32.dll" |
    cmp - "$scratch/zip/$top/$arch/Tavrel32.dll" || fail "the NuGet package's win-$arch DLL"
done
unzip -p "$nupkg" Tavrel32.nuspec | python3 -c 'import sys, xml.dom.minidom as m; m.parse(sys.stdin)'
unzip -p "$nupkg" build/Tavrel32.targets | python3 -c 'import sys, xml.dom.minidom as m; m.parse(sys.stdin)'
mkdir -p "$scratch/feed" && cp "$nupkg" "$scratch/feed/"
(cd "$scratch" && HOME="$scratch" nuget install Tavrel32 -Version "$version" -Source "$scratch/feed" \
   -OutputDirectory "$scratch/nuget" -NonInteractive > "$scratch/nuget.log" 2>&1) ||
  { cat "$scratch/nuget.log"; fail "nuget install"; }
installed="$scratch/nuget/Tavrel32.$version"
mcs -langversion:7.2 -warnaserror -r:"$installed/lib/net45/Tavrel32.dll" \
    -out:"$scratch/nuget/consumer.exe" "$here/consumer/NugetConsumer.cs"
cp "$installed/lib/net45/Tavrel32.dll" "$scratch/nuget/"
LD_LIBRARY_PATH="$installed/runtimes/linux-x64/native" mono "$scratch/nuget/consumer.exe" ||
  fail "the C# program against the installed NuGet package"
echo "nuget: installed from a local feed; a C# program built against it runs with mono"

TAVREL32_PACKAGE_BUILD="$scratch/again" "$here/../../scripts/package.sh" "$scratch/again-dist" \
  > /dev/null
cmp "$zip" "$scratch/again-dist/$(basename "$zip")" || fail "the zip is not reproducible"
for f in "$dist"/tavrel32-*.whl "$dist/tavrel32-$version.tar.gz" "$nupkg"; do
  cmp "$f" "$scratch/again-dist/$(basename "$f")" || fail "$(basename "$f") is not reproducible"
done
echo "windows zip, wheels, sdist and NuGet package: the same bytes when built again"
