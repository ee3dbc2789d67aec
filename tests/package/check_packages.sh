#!/usr/bin/env bash
# Usage: check_packages.sh DIST: the packages scripts/package.sh made are complete and usable.
# The .deb and the .tar.gz are each unpacked into a scratch root, where a tiny consumer is built
# both with find_package(Tavrel32 CONFIG) and with pkg-config and must get one day right; the
# Windows zip holds what a Windows user needs, and building it again from the same source in
# fresh build trees gives the same bytes.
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
  "$prefix/bin/tavrel" 2020-06-21 --lon 139.6917 --lat 35.6895 --csv | grep -q ',04:26,19:00,' ||
    fail "$name: tavrel"
  echo "$name: find_package and pkg-config consumers and tavrel work"
}

deb=$(ls "$dist"/tavrel32_*.deb)
dpkg-deb -f "$deb" Package | grep -qx tavrel32 || fail "deb package name"
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "deb depends on libc6"
dpkg-deb -x "$deb" "$scratch/deb"
consume "$scratch/deb/usr" deb

tar xzf "$(ls "$dist"/Tavrel32-*-linux-*.tar.gz)" -C "$scratch"
consume "$(ls -d "$scratch"/Tavrel32-*-linux-*)" tarball

zip=$(ls "$dist"/Tavrel32-*-windows.zip)
top=$(basename "$zip" .zip)
listing=$(unzip -Z1 "$zip")
for f in x86/Tavrel32.dll x64/Tavrel32.dll tavrel.exe include/tavrel32.h README.txt \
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

TAVREL32_PACKAGE_BUILD="$scratch/again" "$here/../../scripts/package.sh" "$scratch/again-dist" \
  > /dev/null
cmp "$zip" "$scratch/again-dist/$(basename "$zip")" || fail "the zip is not reproducible"
echo "windows zip: complete, and the same bytes when built again"
