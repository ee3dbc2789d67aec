#!/usr/bin/env bash
# Usage: check_packages.sh DIST: the packages scripts/package.sh made are complete and usable.
# The .debs are lintian-clean, split as Debian splits a library (each with its copyright file,
# changelogs and Depends; the libraries with an ldconfig trigger, shlibs and symbols), install
# together with apt (simulated), and carry the tarball's files, man pages and bash completion
# that pass their checks. The .debs and the .tar.gz are each unpacked into a scratch root, where
# tiny consumers of both libraries are built both with find_package(Tavrel32 CONFIG) and with
# pkg-config and must get their days right; the Windows zip holds what a Windows user needs, and under wine its almanac
# DLLs pass the Windows host's checks from the unzipped kit and answer field for field as the
# Linux library does; the Python wheels hold the package and the right libraries, carry true
# tags (the Linux libraries' NEEDED entries and symbol versions), and the Linux one installs and
# works in a fresh virtual environment on every Python 3.8 or later the machine has; the NuGet
# package installs from a local feed with Debian's nuget, a C# program built against it runs
# with mono on its Linux libraries, and xbuild projects for x86, x64 and AnyCPU (the README's
# example, the binding's tests against tavrel, TAVREL or build/tools/tavrel) build against it,
# run, and get the native files of their platform in bin/; building everything again from the
# same source in fresh build trees gives the same bytes (the .debs too).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dist=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
export WINEDEBUG=-all
# The almanac's Windows test host, which also prints a fixed list of requests field for field:
# built for Linux here, its lines from each Linux almanac library are what every DLL must print.
almanac_host_source="$here/../windows/almanac_host.c"
almanac_include="$here/../../include"
cc -std=c11 -Wall -Wextra -O1 -I "$almanac_include" -o "$scratch/almanac_host" \
   "$almanac_host_source" -ldl -lm
almanac_lines() {  # library: the host's lines from it
  "$scratch/almanac_host" print "$1" || fail "almanac_host print $1"
}
almanac_exports="tavrel32_almanac tavrel32_almanac_layout tavrel32_almanac_library_days "
almanac_exports+="tavrel32_almanac_status_text "
exports_of() { nm -D --defined-only "$1" | awk '{print $3}' | sort | tr '\n' ' '; }
same_almanac() {  # name, lines file: the lines are the .deb library's
  cmp -s "$scratch/almanac-deb.txt" "$2" ||
    { diff "$scratch/almanac-deb.txt" "$2" | head -n 20
      fail "$1 answers otherwise than the .deb's library"; }
}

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
  # The almanac library: its soname, its four functions and nothing else (the version script
  # survived the strip), and a consumer of it built both ways.
  readelf -d "$libdir/libTavrel32Almanac.so.1" | grep -q 'SONAME.*\[libTavrel32Almanac.so.1\]' ||
    fail "$name: the almanac library's soname"
  exported=$(exports_of "$libdir/libTavrel32Almanac.so.1")
  [ "$exported" = "$almanac_exports" ] || fail "$name: the almanac library exports $exported"
  LD_LIBRARY_PATH="$libdir" "$scratch/$name-cmake/almanac_consumer" ||
    fail "$name: find_package almanac consumer"
  # shellcheck disable=SC2046
  cc -std=c11 -o "$scratch/$name-almanac-pc" "$here/consumer/almanac_consumer.c" \
     $(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs tavrel32-almanac)
  LD_LIBRARY_PATH="$libdir" "$scratch/$name-almanac-pc" > /dev/null ||
    fail "$name: pkg-config almanac consumer"
  almanac_lines "$libdir/libTavrel32Almanac.so.1" > "$scratch/almanac-$name.txt"
  "$prefix/bin/tavrel" 2020-06-21 --lon 139.6917 --lat 35.6895 --utc-offset +09:00 --library-days \
    --csv | grep -q ',04:26,19:00,' ||
    fail "$name: tavrel"
  "$prefix/bin/tavrel" 2020-06-21 --lon -74.006 --lat 40.7128 --tz America/New_York --csv |
    grep -q ',2020-06-21T20:31-04:00,9.31,2020-06-22,' || fail "$name: tavrel --tz"
  "$prefix/bin/tavrel" 2024-01-26 --lon 139.6917 --lat 35.6895 --tz Asia/Tokyo --phases --moon \
    --csv | grep -q ',2024-01-26T17:21+09:00,-,2024-01-26T07:18+09:00,Full Moon 2024-01-26T02:54+09:00$' ||
    fail "$name: tavrel --moon --phases"
  echo "$name: find_package and pkg-config consumers of both libraries and tavrel (with --tz) work"
}

# The Debian packages, split as Debian splits a library.
debs=()
for pkg in libtavrel32-1 libtavrel32almanac1 libtavrel32-dev tavrel; do
  deb=$(ls "$dist/${pkg}_"*.deb 2> /dev/null) || fail "no $pkg .deb"
  debs+=("$deb")
  dpkg-deb -f "$deb" Package | grep -qx "$pkg" || fail "$(basename "$deb") is not $pkg"
  dpkg-deb -e "$deb" "$scratch/control-$pkg"
  dpkg-deb -x "$deb" "$scratch/deb"
  dpkg-deb -x "$deb" "$scratch/files-$pkg"
  doc="$scratch/files-$pkg/usr/share/doc/$pkg"
  cmp -s "$doc/copyright" "$here/../../cmake/package/debian/copyright" ||
    fail "$pkg: copyright file"
  [ "$(zcat "$doc/changelog.Debian.gz" | head -n 1 | sed 's/.*(\(.*)\).*/\1/; s/)//')" = \
    "$(dpkg-deb -f "$deb" Version)" ] || fail "$pkg: changelog.Debian.gz is not of its version"
  zcat "$doc/changelog.gz" | grep -q '^## ' || fail "$pkg: no upstream changelog"
  for script in preinst postinst prerm postrm; do
    [ ! -e "$scratch/control-$pkg/$script" ] || fail "$pkg has a $script (a trigger does its work)"
  done
done
# Depends: package|what its Depends must hold|..., as the libraries each one links need them
# (V: the package's own version).
for need in "libtavrel32-1|libc6" \
            "libtavrel32almanac1|libc6|libdate-tz3|liberfa1|libstdc++6|tzdata" \
            "libtavrel32-dev|libtavrel32-1 (= V)|libtavrel32almanac1 (= V)" \
            "tavrel|libc6|libdate-tz3|liberfa1|libstdc++6|tzdata"; do
  IFS='|' read -ra wanted <<< "$need"
  deb=$(ls "$dist/${wanted[0]}_"*.deb)
  depends=", $(dpkg-deb -f "$deb" Depends),"
  for dependency in "${wanted[@]:1}"; do
    dependency=${dependency/(= V)/(= $(dpkg-deb -f "$deb" Version))}
    [[ $depends == *", $dependency"[\ ,]* ]] ||
      fail "${wanted[0]} does not depend on $dependency: $depends"
  done
done
# The libraries: the ldconfig trigger, shlibs and symbols of each.
for lib in "libtavrel32-1 libTavrel32" "libtavrel32almanac1 libTavrel32Almanac"; do
  set -- $lib
  grep -qx 'activate-noawait ldconfig' "$scratch/control-$1/triggers" || fail "$1: ldconfig trigger"
  grep -qx "$2 1 $1 (>= [0-9.]*)" "$scratch/control-$1/shlibs" || fail "$1: shlibs"
  head -n 1 "$scratch/control-$1/symbols" | grep -qx "$2.so.1 $1 #MINVER#" || fail "$1: symbols"
done
# No file is in two packages, and together they hold everything the tarball has (its
# terms are each package's copyright file; Debian compresses manual pages).
(for pkg in libtavrel32-1 libtavrel32almanac1 libtavrel32-dev tavrel; do
   dpkg-deb -c "$dist/${pkg}_"*.deb | awk '$1 !~ /^d/ {print $6}'
 done) | sed 's|^\./||' | grep -v -e '^usr/share/doc/' -e '^usr/share/lintian/' |
  sed 's|^\(usr/share/man/.*\)\.gz$|\1|' | LC_ALL=C sort > "$scratch/deb-files"
[ -z "$(uniq -d "$scratch/deb-files")" ] ||
  fail "files in two packages: $(uniq -d "$scratch/deb-files")"
tar tzf "$dist"/Tavrel32-*-linux-*.tar.gz | grep -v '/$' | sed 's|^[^/]*/|usr/|' |
  grep -v '^usr/share/doc/Tavrel32/' | LC_ALL=C sort > "$scratch/tarball-files"
diff "$scratch/tarball-files" "$scratch/deb-files" ||
  fail "the .debs and the tarball hold different files"
# lintian over every package: no error and no warning (an override names its reason beside it).
lintian --fail-on error,warning "${debs[@]}" > "$scratch/lintian.txt" 2>&1 ||
  { cat "$scratch/lintian.txt"; fail "lintian"; }
! grep -E '^[EW]: ' "$scratch/lintian.txt" || fail "lintian reports errors or warnings"
# apt installs them together (simulated: the machine is not changed), from the files alone.
apt-get install -s -q "${debs[@]}" > "$scratch/apt.txt" 2>&1 ||
  { cat "$scratch/apt.txt"; fail "apt"; }
for pkg in libtavrel32-1 libtavrel32almanac1 libtavrel32-dev tavrel; do
  grep -q "^Inst $pkg " "$scratch/apt.txt" ||
    { cat "$scratch/apt.txt"; fail "apt would not install $pkg"; }
done
# The manual pages and the completion as installed.
man="$scratch/deb-man"
mkdir -p "$man"
for page in "$scratch"/deb/usr/share/man/man*/*.gz; do
  [ -e "$page" ] || fail "$(basename "$page") links to nothing"
  if [ -L "$page" ]; then
    ln -s "$(basename "$(readlink "$page")" .gz)" "$man/$(basename "$page" .gz)"
  else
    zcat "$page" > "$man/$(basename "$page" .gz)"
  fi
done
"$here/check_man_pages.sh" "$man" "$scratch/deb/usr/include" "$scratch/deb/usr/bin/tavrel"
"$here/check_completion.sh" "$scratch/deb/usr/share/bash-completion/completions/tavrel" \
  "$scratch/deb/usr/bin/tavrel"
echo "deb: $(echo "${debs[@]##*/}"): lintian clean, apt installs them; each with its" \
     "copyright, changelogs and right Depends; the libraries with trigger, shlibs and symbols"
consume "$scratch/deb/usr" deb

tar xzf "$(ls "$dist"/Tavrel32-*-linux-*.tar.gz)" -C "$scratch"
tarball=$(ls -d "$scratch"/Tavrel32-*-linux-*)
cmp -s "$tarball/share/doc/Tavrel32/LICENSE" "$here/../../LICENSE" &&
  cmp -s "$tarball/share/doc/Tavrel32/copyright" "$here/../../cmake/package/debian/copyright" ||
  fail "the tarball lacks the licence or the copyright file"
consume "$tarball" tarball
same_almanac "the tarball's almanac library" "$scratch/almanac-tarball.txt"

zip=$(ls "$dist"/Tavrel32-*-windows.zip)
top=$(basename "$zip" .zip)
listing=$(unzip -Z1 "$zip")
for f in x86/Tavrel32.dll x64/Tavrel32.dll tavrel.exe include/tavrel32.h README.txt \
         LICENSE.txt COPYRIGHT.txt \
         tzdata/europe tzdata/zone1970.tab tzdata/windowsZones.xml tzdata/windowsZones-LICENSE tzdata/version \
         x86/Tavrel32Almanac.dll x64/Tavrel32Almanac.dll include/tavrel32_almanac.h \
         x86/Tavrel32.lib x86/Tavrel32.def x86/Tavrel32Almanac.lib x86/Tavrel32Almanac.def \
         x64/Tavrel32.lib x64/Tavrel32.def x64/Tavrel32Almanac.lib x64/Tavrel32Almanac.def \
         bindings/vba/Tavrel32.bas bindings/vba/Tavrel32Almanac.bas bindings/dotnet/Tavrel32.cs \
         bindings/pascal/Tavrel32.pas bindings/python/tavrel32/__init__.py; do
  echo "$listing" | grep -qx "$top/$f" || fail "the zip lacks $f"
done
unzip -q "$zip" -d "$scratch/zip"
kit="$scratch/zip/$top"
for dll in Tavrel32 Tavrel32Almanac; do
  file "$kit/x86/$dll.dll" | grep -q 'PE32 executable (DLL).*Intel 80386' ||
    fail "x86/$dll.dll is not a 32-bit DLL"
  file "$kit/x64/$dll.dll" | grep -q 'PE32+ executable (DLL).*x86-64' ||
    fail "x64/$dll.dll is not a 64-bit DLL"
done
# Tavrel32Almanac.dll reads tzdata\ beside itself: each bitness's folder has the whole database,
# the same as tavrel.exe's.
for arch in x86 x64; do
  diff -r "$kit/tzdata" "$kit/$arch/tzdata" > /dev/null ||
    fail "$arch/tzdata is not the kit's tzdata"
done
# The import libraries for Microsoft's linker: the 32-bit ones give the decorated names a 32-bit
# caller refers to (the Windows build links a program against them and runs it), the 64-bit
# ones the plain names; each .def names every export of its DLL.
for symbol in _SYUTUBOTU@36 _tavrel32_days@36; do
  llvm-nm "$kit/x86/Tavrel32.lib" | grep -q " T $symbol\$" || fail "x86/Tavrel32.lib lacks $symbol"
done
for symbol in _tavrel32_almanac@52 _tavrel32_almanac_library_days@32; do
  llvm-nm "$kit/x86/Tavrel32Almanac.lib" | grep -q " T $symbol\$" ||
    fail "x86/Tavrel32Almanac.lib lacks $symbol"
done
llvm-nm "$kit/x64/Tavrel32.lib" | grep -q ' T SYUTUBOTU$' || fail "x64/Tavrel32.lib lacks SYUTUBOTU"
llvm-nm "$kit/x64/Tavrel32Almanac.lib" | grep -q ' T tavrel32_almanac$' ||
  fail "x64/Tavrel32Almanac.lib lacks tavrel32_almanac"
grep -q $'\r$' "$kit/README.txt" || fail "README.txt has no CR LF line ends"
grep -q 'TAVRELSUNRISE' "$kit/README.txt" || fail "README.txt does not point to the worksheet functions"
grep -q 'Tavrel32Almanac.dll' "$kit/README.txt" ||
  fail "README.txt says nothing of Tavrel32Almanac.dll"
# Under wine, from the unzipped kit as a user has it: the Windows host beside each almanac DLL
# (with its tzdata\) runs every check it has, and prints the .deb library's lines.
for arch in x86 x64; do
  cross=$([ $arch = x86 ] && echo i686 || echo x86_64)-w64-mingw32-gcc
  host="$kit/$arch/almanac_host.exe"
  # as cmake/mingw-common.cmake and the project build it: SSE2 arithmetic, no contraction
  "$cross" -std=c11 -O1 -msse2 -mfpmath=sse -ffp-contract=off -I "$almanac_include" -static \
           -o "$host" "$almanac_host_source" ||
    fail "$cross: the almanac host"
  report=$(cd "$kit/$arch" && wine "$host" | tr -d '\r') ||
    { echo "$report"; fail "$arch: almanac_host"; }
  echo "$report" | grep -q "^$arch: [1-9][0-9]* passed, 0 failed$" ||
    { echo "$report" | tail -n 20; fail "$arch/Tavrel32Almanac.dll under wine"; }
  (cd "$kit/$arch" && wine "$host" print) | tr -d '\r' > "$scratch/almanac-$arch.txt"
  same_almanac "$arch/Tavrel32Almanac.dll" "$scratch/almanac-$arch.txt"
  rm "$host"
  echo "zip: $arch/Tavrel32Almanac.dll under wine: $(echo "$report" | tail -n 1)," \
       "the Linux library's answers"
done

# The wheels: names, tags, file lists, and the libraries inside each: the Windows ones hold each
# bitness's two DLLs and tzdata\ from the kit, byte for byte, and that bitness's tavrel.exe; all
# but the manylinux_2_17 one hold the tool and the command tavrel (entry_points.txt).
version=${top#Tavrel32-}
version=${version%-windows}
linux_tag=manylinux_2_34_x86_64
wheel_files() { unzip -Z1 "$1" | LC_ALL=C sort | tr '\n' ' '; }
kit_files() {  # arch: the kit's files of that bitness, as the wheel stores them
  (cd "$kit" && find "$1" -type f | sed 's|^|tavrel32/|')
}
info="tavrel32-$version.dist-info"
common="$info/METADATA $info/RECORD $info/WHEEL $info/LICENSE tavrel32/__init__.py
        tavrel32/__main__.py tavrel32/_arrays.py tavrel32/_local.py tavrel32/_tool.py
        tavrel32/py.typed"
command="$info/entry_points.txt"
old_tag=manylinux_2_17_x86_64.manylinux2014_x86_64
for w in "$linux_tag tavrel32/libTavrel32.so.1 tavrel32/libTavrel32Almanac.so.1 tavrel32/bin/tavrel $command" \
         "$old_tag tavrel32/libTavrel32.so.1" \
         "win32 $(kit_files x86 | tr '\n' ' ') tavrel32/x86/tavrel.exe $command" \
         "win_amd64 $(kit_files x64 | tr '\n' ' ') tavrel32/x64/tavrel.exe $command"; do
  set -- $w
  plat=$1
  shift
  whl="$dist/tavrel32-$version-py3-none-$plat.whl"
  [ -f "$whl" ] || fail "no wheel $(basename "$whl")"
  want=$(echo $common "$@" | tr ' ' '\n' | LC_ALL=C sort | tr '\n' ' ')
  [ "$(wheel_files "$whl")" = "$want" ] || fail "$(basename "$whl") holds: $(wheel_files "$whl")"
  tags=$(unzip -p "$whl" "$info/WHEEL" | sed -n 's/^Tag: //p' | tr '\n' ' ')
  [ "$tags" = "$(echo "$plat" | tr '.' '\n' | sed 's/^/py3-none-/' | tr '\n' ' ')" ] ||
    fail "$(basename "$whl") tags: $tags"
  unzip -p "$whl" "$info/WHEEL" | grep -qx 'Root-Is-Purelib: false' || fail "$plat: purelib"
  # The licence and who wrote it: MIT, the repository's LICENSE byte for byte.
  unzip -p "$whl" "$info/METADATA" > "$scratch/METADATA"
  # The index's page is for the wheel's users: nothing of this repository's build.
  ! grep -qE 'scripts/package\.sh|dist/|build-' "$scratch/METADATA" ||
    fail "$plat: the description speaks of building the package"
  grep -q '^pip install tavrel32$' "$scratch/METADATA" || fail "$plat: the description's install line"
  grep -qx 'License: MIT' "$scratch/METADATA" && grep -qx 'Author: the Tavrel32 authors' "$scratch/METADATA" ||
    fail "$plat: the metadata names no MIT licence or authors"
  unzip -p "$whl" "$info/LICENSE" | cmp -s - "$here/../../LICENSE" ||
    fail "$plat: the wheel's LICENSE is not the repository's"
  if [ "$plat" != "$old_tag" ]; then
    [ "$(unzip -p "$whl" "$command")" = "$(printf '[console_scripts]\ntavrel = tavrel32._tool:main')" ] ||
      fail "$plat: the command tavrel: $(unzip -p "$whl" "$command")"
  fi
done
for arch in x86 x64; do
  plat=$([ $arch = x86 ] && echo win32 || echo win_amd64)
  unzip -q "$dist/tavrel32-$version-py3-none-$plat.whl" "tavrel32/$arch/*" -d "$scratch/whl-$plat"
  diff -r -x tavrel.exe "$kit/$arch" "$scratch/whl-$plat/tavrel32/$arch" > /dev/null ||
    fail "the $plat wheel's DLLs and tzdata are not the kit's"
  # Its tool: that bitness's build (tavrel.exe reads the tzdata\ beside it), which under wine
  # from the unpacked wheel answers as the .deb's tool.
  exe="$scratch/whl-$plat/tavrel32/$arch/tavrel.exe"
  file "$exe" | grep -q "$([ $arch = x86 ] && echo 'PE32 executable (console) Intel 80386' ||
                          echo 'PE32+ executable (console) x86-64')" ||
    fail "$plat: tavrel.exe is $(file -b "$exe")"
  diff -r "$kit/tzdata" "$scratch/whl-$plat/tavrel32/$arch/tzdata" > /dev/null ||
    fail "$plat: the tzdata beside tavrel.exe is not the kit's tavrel.exe's"
  for args in "2020-06-21 --tz Asia/Tokyo --lon 139.6917 --lat 35.6895" \
              "2026-03-28..2026-03-30 --tz Europe/Berlin --lon 13.405 --lat 52.52 --twilight civil --moon --phases --json" \
              "--version"; do
    # shellcheck disable=SC2086
    want=$("$scratch/deb/usr/bin/tavrel" $args) || fail "the .deb's tavrel $args"
    # shellcheck disable=SC2086
    got=$(cd "$scratch" && wine "$exe" $args | tr -d '\r') || fail "$plat: wine tavrel.exe $args"
    [ "$got" = "$want" ] || { diff <(echo "$want") <(echo "$got") | head -n 10
                              fail "$plat: tavrel.exe $args answers otherwise than the .deb's tool"; }
  done
  echo "wheel $plat: tavrel.exe under wine answers as the .deb's tool"
done
# The Linux wheel's tag is true: each library needs no GLIBC symbol version above the tag's, no
# libstdc++ (GLIBCXX, CXXABI: the almanac's C++ runtime is inside), no libgcc_s version beyond
# manylinux's oldest policy, and no library outside the ones every glibc system has (ld.so is
# the loader itself); the date library and ERFA are inside, not needed from Debian.
linux_whl="$dist/tavrel32-$version-py3-none-$linux_tag.whl"
unzip -q "$linux_whl" -d "$scratch/whl"
lib="$scratch/whl/tavrel32/libTavrel32.so.1"
almanac_lib="$scratch/whl/tavrel32/libTavrel32Almanac.so.1"
unzip -p "$linux_whl" "$info/METADATA" | grep -qx 'Requires-External: tzdata' ||
  fail "the Linux wheel's metadata does not say it needs the system's tzdata"
tag_glibc=$(echo "$linux_tag" | sed 's/^manylinux_\([0-9]*\)_\([0-9]*\)_.*/\1.\2/')
newest_of() {  # library, family (GLIBC, GCC): its newest symbol version of that family, or none
  { objdump -T "$1" | grep -o "($2_[0-9.]*)" || true; } | tr -d '()' | sed "s/^$2_//" | sort -V |
    tail -n 1
}
at_most() { [ "$(printf '%s\n%s\n' "$1" "$2" | sort -V | tail -n 1)" = "$2" ]; }
tool="$scratch/whl/tavrel32/bin/tavrel"
[ -x "$tool" ] || fail "the Linux wheel's tool is not executable"
for l in "$lib" "$almanac_lib" "$tool"; do
  name=$(basename "$l")
  newest=$(newest_of "$l" GLIBC)
  at_most "${newest:-0}" "$tag_glibc" || fail "$name needs GLIBC_$newest, above $linux_tag"
  gcc_newest=$(newest_of "$l" GCC)
  at_most "${gcc_newest:-0}" 4.8.0 || fail "$name needs libgcc_s's GCC_$gcc_newest"
  ! objdump -T "$l" | grep -q -e '(GLIBCXX_' -e '(CXXABI_' || fail "$name needs libstdc++"
  needed=$(readelf -d "$l" | sed -n 's/.*NEEDED.*\[\(.*\)\]/\1/p' | LC_ALL=C sort | tr '\n' ' ')
  for n in $needed; do
    case "$n" in libc.so.6 | libm.so.6 | libgcc_s.so.1 | ld-linux-x86-64.so.2) ;;
                 *) fail "$name needs $n, which a $linux_tag wheel cannot" ;; esac
  done
  echo "wheel: $name needs GLIBC ${newest:-none}, GCC ${gcc_newest:-none} at most and only $needed"
done
case "$(readelf -d "$lib" | sed -n 's/.*NEEDED.*\[\(.*\)\]/\1/p' | LC_ALL=C sort | tr '\n' ' ')" in
  "libc.so.6 " | "libc.so.6 libm.so.6 ") ;;
  *) fail "libTavrel32.so.1 needs more than the C library" ;;
esac
# The older systems' wheel: its library needs nothing above glibc 2.17, and installed on its own
# it gives the README's day, and a clear error, naming where it looked, for the almanac.
old_whl="$dist/tavrel32-$version-py3-none-$old_tag.whl"
unzip -q "$old_whl" -d "$scratch/whl-old"
old_newest=$(newest_of "$scratch/whl-old/tavrel32/libTavrel32.so.1" GLIBC)
at_most "${old_newest:-0}" 2.17 || fail "the $old_tag wheel's library needs GLIBC_$old_newest"
/usr/bin/python3 -m venv "$scratch/venv-old" > /dev/null || fail "no venv for the $old_tag wheel"
env -u TAVREL32_LIBRARY PIP_DISABLE_PIP_VERSION_CHECK=1 \
    "$scratch/venv-old/bin/pip" install -q --no-index "$old_whl" || fail "pip: the $old_tag wheel"
got=$(cd "$scratch" && env -u TAVREL32_LIBRARY -u TAVREL32_ALMANAC_LIBRARY -u PYTHONPATH \
      "$scratch/venv-old/bin/python" -c '
import datetime, tavrel32
print(tavrel32.day(datetime.date(2020, 6, 21), 139.6917, 35.6895).raw)')
[ "$got" = "(1, 0.3, 4.26, 19.0)" ] || fail "the $old_tag wheel gives $got"
echo "wheel $old_tag: libTavrel32 alone, GLIBC ${old_newest:-none} at most, the README's day"
exported=$(exports_of "$almanac_lib")
[ "$exported" = "$almanac_exports" ] ||
  fail "the wheel's almanac library exports $exported (the C++ runtime must stay inside)"
almanac_lines "$almanac_lib" > "$scratch/almanac-wheel.txt"
same_almanac "the wheel's almanac library" "$scratch/almanac-wheel.txt"
echo "wheels: names, tags and files right; the Windows wheels' DLLs and tzdata are the kit's; the" \
     "Linux almanac library answers as the .deb's"
# Installed with pip from the file alone into a fresh virtual environment without system site
# packages, with no library installed and no TAVREL32_LIBRARY or TAVREL32_ALMANAC_LIBRARY: the
# README's day, exactly; the almanac library beside the package, through ctypes and through the
# package's own almanac, gives the library's values for that day on Tokyo's clock.
pythons=$(ls /usr/bin/python3 "${PYENV_ROOT:-$HOME/.pyenv}"/versions/*/bin/python3 2>/dev/null || true)
tried=0
for py in $pythons; do
  "$py" -c 'import sys; sys.exit(sys.version_info < (3, 8))' 2> /dev/null || continue
  venv="$scratch/venv-$tried"
  "$py" -m venv "$venv" > /dev/null || fail "$py: no venv"
  env -u TAVREL32_LIBRARY -u TAVREL32_ALMANAC_LIBRARY PIP_DISABLE_PIP_VERSION_CHECK=1 \
      "$venv/bin/pip" install -q --no-index "$linux_whl" ||
    fail "$py: pip could not install the wheel"
  got=$(cd "$scratch" && env -u TAVREL32_LIBRARY -u TAVREL32_ALMANAC_LIBRARY -u PYTHONPATH \
        "$venv/bin/python" -c '
import datetime, os, tavrel32
d = tavrel32.day(datetime.date(2020, 6, 21), 139.6917, 35.6895)
assert os.path.dirname(tavrel32._library._name) == os.path.dirname(tavrel32.__file__)
print(d.raw, d.sunrise.isoformat(), d.sunset.isoformat())')
  [ "$got" = "(1, 0.3, 4.26, 19.0) 2020-06-21T04:26:00+09:00 2020-06-21T19:00:00+09:00" ] ||
    fail "$py: the installed wheel gives $got"
  got=$(cd "$scratch" && env -u TAVREL32_LIBRARY -u TAVREL32_ALMANAC_LIBRARY -u PYTHONPATH \
        "$venv/bin/python" -c '
import ctypes, datetime, os, tavrel32
folder = os.path.dirname(tavrel32.__file__)
lib = ctypes.CDLL(os.path.join(folder, "libTavrel32Almanac.so.1"))
class Date(ctypes.Structure):
    _fields_ = [("moonAge", ctypes.c_double), ("dayLength", ctypes.c_double)] + \
               [(n, ctypes.c_int) for n in ("date", "libraryDay", "result", "hasMoonAge", "sun",
                                            "t0", "t1", "t2", "moon", "skipped", "firstEvent",
                                            "eventCount")]
class Event(ctypes.Structure):
    _fields_ = [("utc", ctypes.c_double), ("local", ctypes.c_double), ("raw", ctypes.c_double)] + \
               [(n, ctypes.c_int) for n in ("kind", "offset", "source", "libraryDay", "date",
                                            "shown")]
lib.tavrel32_almanac.argtypes = [ctypes.c_char_p, ctypes.c_double, ctypes.c_double] + \
    [ctypes.c_int] * 3 + [ctypes.POINTER(Date), ctypes.c_int, ctypes.POINTER(Event), ctypes.c_int,
                          ctypes.POINTER(ctypes.c_int)]
dates, events, count = (Date * 1)(), (Event * 64)(), ctypes.c_int()
status = lib.tavrel32_almanac(b"Asia/Tokyo", 139.6917, 35.6895, 44003, 44003, 0, dates, 1, events,
                              64, ctypes.byref(count))
print(status, [(e.kind, e.raw, e.source, e.offset) for e in events[:count.value]])
day = tavrel32.almanac(datetime.date(2020, 6, 21), longitude=139.6917, latitude=35.6895,
                       tz="Asia/Tokyo", twilight=None, moon=False, phases=False)[0]
assert os.path.dirname(tavrel32._almanac_library()._name) == folder
print([(e.kind.value, e.time.isoformat(), e.source, e.raw) for e in day.events])')
  want="0 [(1, 4.26, 0, 32400), (2, 19.0, 0, 32400)]
[('sunrise', '2020-06-21T04:26:00+09:00', 'library', 4.26), \
('sunset', '2020-06-21T19:00:00+09:00', 'library', 19.0)]"
  [ "$got" = "$want" ] ||
    fail "$py: the installed wheel's almanac gives $got"
  echo "wheel installed and used on $("$py" --version 2>&1), both libraries"
  venvs="${venvs:+$venvs:}$venv"
  tried=$((tried + 1))
done
[ "$tried" -gt 0 ] || fail "no Python 3.8 or later to install the wheel into"
# In each of those environments: the command tavrel and python -m tavrel32 are the .deb's tool,
# and the binding's almanac and local days are the wheel's tool's JSON, event for event.
(cd "$scratch" && TAVREL32_WHEEL_VENVS="$venvs" TAVREL_EXE="$scratch/deb/usr/bin/tavrel" \
   PYTHONPATH="$here/../../bindings/python" PYTHONDONTWRITEBYTECODE=1 \
   /usr/bin/python3 -m pytest -q -p no:cacheprovider "$here/test_wheel.py") ||
  fail "the installed wheels' command or binding against the tool"
echo "wheel: the command tavrel and the binding, installed on $tried Pythons, are the tool's"
# The manylinux_2_17 wheel has no tool: python -m tavrel32 says so (no other tavrel on PATH).
status=0
msg=$(cd "$scratch" && PATH="$scratch/venv-old/bin" "$scratch/venv-old/bin/python" -m tavrel32 --version 2>&1) ||
  status=$?
[ "$status" = 127 ] && echo "$msg" | grep -q 'has no tool' ||
  fail "python -m tavrel32 of the $old_tag wheel: status $status, $msg"
# The sdist builds and installs offline with Debian's setuptools (no build isolation), and
# finds the library through TAVREL32_LIBRARY.
PIP_DISABLE_PIP_VERSION_CHECK=1 PIP_ROOT_USER_ACTION=ignore /usr/bin/python3 -m pip install -q --no-index \
    --no-build-isolation --target "$scratch/sdist" "$dist/tavrel32-$version.tar.gz" ||
  fail "the sdist does not install"
got=$(cd "$scratch" && TAVREL32_LIBRARY="$lib" PYTHONPATH="$scratch/sdist" /usr/bin/python3 -c '
import datetime, tavrel32
print(tavrel32.day(datetime.date(2020, 6, 21), 139.6917, 35.6895).raw)')
[ "$got" = "(1, 0.3, 4.26, 19.0)" ] || fail "the sdist's package gives $got"
# Its licence: the repository's LICENSE at its root and in what pip installed; MIT in both
# metadata files. Its command tavrel runs the system's tool (here the .deb's, on PATH).
tar xzf "$dist/tavrel32-$version.tar.gz" -C "$scratch" "tavrel32-$version/LICENSE" "tavrel32-$version/PKG-INFO"
cmp -s "$scratch/tavrel32-$version/LICENSE" "$here/../../LICENSE" || fail "the sdist's LICENSE"
grep -qx 'License: MIT' "$scratch/tavrel32-$version/PKG-INFO" || fail "the sdist's PKG-INFO: no licence"
installed_info="$scratch/sdist/tavrel32-$version.dist-info"
cmp -s "$(find "$installed_info" -name LICENSE | head -n 1)" "$here/../../LICENSE" &&
  grep -qx 'License: MIT' "$installed_info/METADATA" ||
  fail "the sdist installed without its licence"
got=$(cd "$scratch" && PATH="$scratch/deb/usr/bin:$PATH" PYTHONPATH="$scratch/sdist" \
      "$scratch/sdist/bin/tavrel" --version) || fail "the sdist's command tavrel"
[ "$got" = "tavrel $version" ] || fail "the sdist's command tavrel gives $got"
echo "sdist: installed offline and used; its licence; its command runs the system's tavrel"

# NuGet: the file list (each runtime's native folder: the kit's x86 or x64 folder, the Linux
# wheel's libraries), every part with a content type, the metadata, the assembly's name and
# version, an install from a local feed, and programs built against what it installed as users
# build them: xbuild projects for x86, x64 and AnyCPU, run with mono, each with the native files
# the .targets copied into bin/.
nupkg="$dist/Tavrel32.$version.nupkg"
listed=$(unzip -Z1 "$nupkg" | grep -v '^package/services/metadata/core-properties/' |
         LC_ALL=C sort | tr '\n' ' ')
want=$( (echo "README.md Tavrel32.nuspec [Content_Types].xml _rels/.rels build/Tavrel32.targets" \
              "build/Tavrel32.NetCore.targets lib/net45/Tavrel32Interop.dll" \
              "lib/net45/Tavrel32Interop.xml runtimes/linux-x64/native/libTavrel32.so" \
              "runtimes/linux-x64/native/libTavrel32Almanac.so" | tr ' ' '\n'
         for arch in x86 x64; do
           (cd "$kit/$arch" && find . -type f | sed "s|^\./|runtimes/win-$arch/native/|")
         done) | LC_ALL=C sort | tr '\n' ' ')
[ "$listed" = "$want" ] || fail "the NuGet package holds: $listed"
unzip -q "$nupkg" 'runtimes/*' -d "$scratch/nupkg"
for arch in x86 x64; do
  diff -r "$kit/$arch" "$scratch/nupkg/runtimes/win-$arch/native" > /dev/null ||
    fail "the NuGet package's win-$arch folder is not the kit's $arch"
done
cmp "$scratch/nupkg/runtimes/linux-x64/native/libTavrel32.so" "$lib" &&
  cmp "$scratch/nupkg/runtimes/linux-x64/native/libTavrel32Almanac.so" "$almanac_lib" ||
  fail "the NuGet package's linux-x64 libraries are not the Linux wheel's"
unzip -p "$nupkg" Tavrel32.nuspec | python3 -c '
import sys, xml.dom.minidom as m
meta = m.parse(sys.stdin).getElementsByTagName("metadata")[0]
text = lambda tag: [e.firstChild.data for e in meta.getElementsByTagName(tag)]
license = meta.getElementsByTagName("license")
assert text("authors") == ["the Tavrel32 authors"], text("authors")
assert text("license") == ["MIT"] and license[0].getAttribute("type") == "expression"
assert not meta.getElementsByTagName("projectUrl"), "a project URL"
assert text("description") and "Tavrel32Interop" in text("description")[0]
' || fail "the nuspec's authors, licence, URL or description"
mkdir -p "$scratch/feed" && cp "$nupkg" "$scratch/feed/"
(cd "$scratch" && HOME="$scratch" nuget install Tavrel32 -Version "$version" -Source "$scratch/feed" \
   -OutputDirectory "$scratch/nuget" -NonInteractive > "$scratch/nuget.log" 2>&1) ||
  { cat "$scratch/nuget.log"; fail "nuget install"; }
installed="$scratch/nuget/Tavrel32.$version"
python3 - "$nupkg" "$installed" <<'EOF' || fail "the NuGet package's content types, .targets or documentation"
import glob, os, sys, zipfile, xml.dom.minidom as minidom
nupkg, installed = sys.argv[1:]
with zipfile.ZipFile(nupkg) as z:
    types = minidom.parseString(z.read("[Content_Types].xml"))
    parts = [n for n in z.namelist() if n != "[Content_Types].xml"]
extensions = {e.getAttribute("Extension") for e in types.getElementsByTagName("Default")}
overrides = {e.getAttribute("PartName") for e in types.getElementsByTagName("Override")}
def extension(part):  # as OPC reads it: what follows the last dot of the last segment
    name = part.rsplit("/", 1)[-1]
    return name.rsplit(".", 1)[1] if "." in name else None
untyped = [p for p in parts if "/" + p not in overrides and extension(p) not in extensions]
assert not untyped, f"parts without a content type: {untyped}"
# What the .targets copies for .NET Framework: each Include names a file of the installed package.
targets = minidom.parse(os.path.join(installed, "build", "Tavrel32.targets"))
runtimes = os.path.join(installed, "runtimes") + "/"
for item in targets.getElementsByTagName("None"):
    include = item.getAttribute("Include").replace("$(Tavrel32Native)", runtimes).replace("\\", "/")
    assert glob.glob(include), f"the .targets copies {include}, which the package does not hold"
minidom.parse(os.path.join(installed, "build", "Tavrel32.NetCore.targets"))
# The XML documentation is the assembly's, with the calls' summaries.
doc = minidom.parse(os.path.join(installed, "lib", "net45", "Tavrel32Interop.xml"))
assert [n.firstChild.data for n in doc.getElementsByTagName("name")] == ["Tavrel32Interop"]
members = {m.getAttribute("name") for m in doc.getElementsByTagName("member")}
for m in ["T:Tavrel32Interop.Tavrel32", "P:Tavrel32Interop.TavrelAlmanacEvent.Shown"]:
    assert m in members, f"no documentation of {m}"
assert any(m.startswith("M:Tavrel32Interop.Tavrel32.Almanac(") for m in members)
EOF
mcs -langversion:7.2 -warnaserror -r:"$installed/lib/net45/Tavrel32Interop.dll" \
    -out:"$scratch/nuget/consumer.exe" "$here/consumer/NugetConsumer.cs"
cp "$installed/lib/net45/Tavrel32Interop.dll" "$scratch/nuget/"
LD_LIBRARY_PATH="$installed/runtimes/linux-x64/native" mono "$scratch/nuget/consumer.exe" "$version" ||
  fail "the C# program against the installed NuGet package"
# The main README's C# example (its first C# block), as written, by the same compiler, run
# against the package.
awk '/^```csharp$/ && !seen { seen = 1; inside = 1; next } inside && /^```$/ { exit } inside' \
    "$here/../../README.md" > "$scratch/nuget/ReadmeMain.cs"
[ -s "$scratch/nuget/ReadmeMain.cs" ] || fail "README.md has no C# example"
mcs -langversion:7.2 -warnaserror -r:"$installed/lib/net45/Tavrel32Interop.dll" \
    -out:"$scratch/nuget/readme-main.exe" "$scratch/nuget/ReadmeMain.cs"
readme_out=$(LD_LIBRARY_PATH="$installed/runtimes/linux-x64/native" mono "$scratch/nuget/readme-main.exe") ||
  fail "README.md's C# example against the installed NuGet package"
echo "$readme_out" | head -n 1 | grep -qx '0.3 04:26 19:00' || fail "README.md's C# example printed: $readme_out"
echo "$readme_out" | grep -qx '2020-06-21 20:31 -04:00' || fail "README.md's C# example printed: $readme_out"
echo "$readme_out" | grep -qx 'Moonrise 00:06:35 +01:00 Model' || fail "README.md's C# example printed: $readme_out"
echo "nuget: installed from a local feed; a C# program built against it runs with mono," \
     "SYUTUBOTU and the almanac, Tavrel32Interop $version"

# As users build: bindings/dotnet/README.md's C# example and the binding's own tests, each an
# xbuild project referencing the package as `nuget install` lays it out (tests/package/dotnet),
# for x86, x64 and AnyCPU. Mono on Linux cannot load a Windows DLL: each program runs on the
# Linux libraries the .targets puts beside it (no LD_LIBRARY_PATH), and the Windows side is
# checked in bin/ file by file: both native DLLs and tzdata of the platform beside the program
# (for AnyCPU, each bitness's in x86/ and x64/ and none beside it), the wrapper the package's.
tavrel=${TAVREL:-$here/../../build/tools/tavrel}
[ -x "$tavrel" ] || fail "no tool $tavrel (build it, or name it in TAVREL) for the binding's tests"
projects="$scratch/xbuild"
mkdir -p "$projects"
cp "$here/dotnet/Readme.csproj" "$here/dotnet/PackageTests.csproj" \
   "$here/../../bindings/dotnet/Tavrel32Test.cs" "$here/../../bindings/dotnet/Tavrel32AlmanacTest.cs" \
   "$projects/"
sed -n '/^```csharp$/,/^```$/p' "$here/../../bindings/dotnet/README.md" | sed '1d;$d' > "$projects/Program.cs"
[ -s "$projects/Program.cs" ] || fail "bindings/dotnet/README.md has no C# example"
(cd "$projects" && HOME="$scratch" nuget install Tavrel32 -Version "$version" -Source "$scratch/feed" \
   -OutputDirectory packages -NonInteractive > "$scratch/xbuild-nuget.log" 2>&1) ||
  { cat "$scratch/xbuild-nuget.log"; fail "nuget install for the xbuild projects"; }
package="$projects/packages/Tavrel32.$version"
# The platform an assembly was built for, from its PE and CLI headers: x64 (PE32+), x86 (32-bit
# required) or AnyCPU.
platform_of() {
  python3 - "$1" <<'EOF'
import struct, sys
data = open(sys.argv[1], "rb").read()
pe = struct.unpack_from("<I", data, 0x3C)[0]
sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
optional = pe + 24
if struct.unpack_from("<H", data, optional)[0] == 0x20B:
    print("x64")
    sys.exit()
cli_rva = struct.unpack_from("<I", data, optional + 96 + 14 * 8)[0]
for s in range(sections):
    size, virtual, _, raw = struct.unpack_from("<4I", data, optional + optional_size + 40 * s + 8)
    if virtual <= cli_rva < virtual + size:
        flags = struct.unpack_from("<I", data, cli_rva - virtual + raw + 16)[0]
        print("x86" if flags & 2 else "AnyCPU")
EOF
}
for platform in x86 x64 AnyCPU; do
  for project in Readme PackageTests; do
    (cd "$projects" && xbuild /nologo /verbosity:minimal /p:Platform=$platform \
       /p:Tavrel32Version="$version" $project.csproj > "$scratch/xbuild-$project-$platform.log" 2>&1) ||
      { tail -n 30 "$scratch/xbuild-$project-$platform.log"; fail "xbuild $project.csproj for $platform"; }
  done
  bin="$projects/bin/$platform"
  for exe in Readme PackageTests; do
    [ "$(platform_of "$bin/$exe.exe")" = "$platform" ] ||
      fail "xbuild for $platform: $exe.exe is built for $(platform_of "$bin/$exe.exe")"
  done
  cmp "$bin/Tavrel32Interop.dll" "$package/lib/net45/Tavrel32Interop.dll" ||
    fail "$platform: bin/Tavrel32Interop.dll is not the package's wrapper"
  for so in libTavrel32.so libTavrel32Almanac.so; do
    cmp "$bin/$so" "$package/runtimes/linux-x64/native/$so" || fail "$platform: bin/$so is not the package's"
  done
  if [ $platform = AnyCPU ]; then
    [ ! -e "$bin/Tavrel32.dll" ] && [ ! -e "$bin/Tavrel32Almanac.dll" ] ||
      fail "AnyCPU: a native DLL beside the program would shadow one bitness's"
    for arch in x86 x64; do
      diff -r "$package/runtimes/win-$arch/native" "$bin/$arch" > /dev/null ||
        fail "AnyCPU: bin/$arch is not the package's win-$arch folder"
    done
  else
    native="$package/runtimes/win-$platform/native"
    for f in Tavrel32.dll Tavrel32Almanac.dll; do
      cmp "$bin/$f" "$native/$f" || fail "$platform: bin/$f is not the package's win-$platform one"
    done
    diff -r "$native/tzdata" "$bin/tzdata" > /dev/null ||
      fail "$platform: bin/tzdata is not the package's win-$platform tzdata"
  fi
  got=$(cd "$bin" && env -u LD_LIBRARY_PATH LANG=C.UTF-8 mono Readme.exe) ||
    fail "$platform: the README's example does not run"
  [ "$(echo "$got" | head -n 2)" = "$(printf '0.3 04:26 19:00\n1 0.3 4.26 19')" ] &&
    echo "$got" | grep -qx 'Moonrise 00:06:35 +01:00 Model' ||
    { echo "$got"; fail "$platform: the README's example prints otherwise than its comments"; }
  report=$(cd "$bin" && env -u LD_LIBRARY_PATH TAVREL_EXE="$tavrel" mono PackageTests.exe \
             "$here/../golden/outputs.txt") ||
    { echo "$report" | grep FAILED | head -n 20; fail "$platform: the binding's tests against the package"; }
  echo "nuget, xbuild for $platform: bin/ holds the wrapper and the $platform native files; the" \
       "README's example and the binding's tests against the package ($(echo "$report" | tail -n 1)) run"
done

TAVREL32_PACKAGE_BUILD="$scratch/again" "$here/../../scripts/package.sh" "$scratch/again-dist" \
  > /dev/null
cmp "$zip" "$scratch/again-dist/$(basename "$zip")" || fail "the zip is not reproducible"
for f in "$dist"/tavrel32-*.whl "$dist/tavrel32-$version.tar.gz" "$nupkg" "${debs[@]}"; do
  cmp "$f" "$scratch/again-dist/$(basename "$f")" || fail "$(basename "$f") is not reproducible"
done
echo "windows zip, wheels, sdist, NuGet package and .debs: the same bytes when built again"
