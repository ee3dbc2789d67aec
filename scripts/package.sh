#!/usr/bin/env bash
# Builds every package into dist/ (or DIST):
#   Tavrel32-<version>-windows.zip      Tavrel32.dll and Tavrel32Almanac.dll (with its tzdata\
#                                       beside it) for each bitness, tavrel.exe, the headers, the
#                                       bindings, a README
#   libtavrel32-1_<version>-1_<arch>.deb         libTavrel32.so.1
#   libtavrel32almanac1_<version>-1_<arch>.deb   libTavrel32Almanac.so.1
#   libtavrel32-dev_<version>-1_<arch>.deb       headers, .so links, CMake package, pkg-config
#                                                files, section 3 manual pages
#   tavrel_<version>-1_<arch>.deb                the tool, tavrel(1), its bash completion
#                                       (scripts/make_debs.sh, from cmake/package/debian)
#   Tavrel32-<version>-linux-<arch>.tar.gz   all of their files, relocatable, with the licence
#   tavrel32-<version>-py3-none-<platform>.whl   the Python package with both libraries and the
#                                       tool (the command tavrel) inside, for Linux x86-64
#                                       (manylinux 2.34), win32 and win_amd64; and for older
#                                       Linux (manylinux 2.17) libTavrel32 alone
#   tavrel32-<version>.tar.gz           the Python package's sdist
#   Tavrel32.<version>.nupkg            the .NET wrapper (Tavrel32Interop.dll) with the native
#                                       libraries of win-x86, win-x64 and linux-x64
# On Linux the almanac library reads the system's zone database (/usr/share/zoneinfo, tzdata):
# the .debs of the almanac library and the tool depend on tzdata; the tarball, the wheel and the
# NuGet package need it installed.
# Usage: scripts/package.sh [DIST]. Build trees go to build-pkg* (or TAVREL32_PACKAGE_BUILD).
# The zip, the .debs, the Python packages and the NuGet package are reproducible: the same source
# gives the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/setup.sh --all
scripts/fetch_sources.sh  # the Windows tool's time zone library and database
dist=$(realpath -m "${1:-dist}")
builds=$(realpath -m "${TAVREL32_PACKAGE_BUILD:-build-pkg}")
version=$(sed -n 's/^project(Tavrel32 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
jobs=$(nproc)
mkdir -p "$dist"
# Every file of the zip gets the time of the last commit (or a fixed one outside git).
epoch=$(git log -1 --format=%ct 2>/dev/null || echo 1767225600)
export SOURCE_DATE_EPOCH=$epoch

common=(-DCMAKE_BUILD_TYPE=Release -DTAVREL32_BUILD_TESTS=OFF -DTAVREL32_BUILD_FUZZ=OFF)

# Linux: the Debian packages and CPack's .tar.gz, from one build with the man pages, hardened
# as Debian builds (checked buffer calls, a read-only table of resolved symbols); neither
# changes a computed value.
hardening=-Wl,-z,relro,-z,now
cmake -S . -B "$builds/linux" "${common[@]}" -DCMAKE_INSTALL_PREFIX=/usr \
      -DTAVREL32_REQUIRE_HOST_TOOLS=ON -DCMAKE_C_FLAGS=-D_FORTIFY_SOURCE=2 \
      -DCMAKE_CXX_FLAGS=-D_FORTIFY_SOURCE=2 -DCMAKE_SHARED_LINKER_FLAGS=$hardening \
      -DCMAKE_EXE_LINKER_FLAGS=$hardening > /dev/null
cmake --build "$builds/linux" -j "$jobs" > /dev/null
rm -rf "$builds/linux/cpack"  # no package of an earlier version in a reused build tree
(cd "$builds/linux" && cpack -B "$builds/linux/cpack" > /dev/null)
cp "$builds/linux/cpack"/*.tar.gz "$dist/"
rm -f "$dist"/*.deb
scripts/make_debs.sh "$builds/linux" "$dist" > /dev/null
# The almanac library of the wheel and the NuGet package, and the wheel's tool, with the date
# library, ERFA and the C++ runtime inside (cmake/package/wheel): neither package can declare
# Debian's libraries.
cmake -S cmake/package/wheel -B "$builds/wheel-linux" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$builds/wheel-linux" -j "$jobs" --target Tavrel32Almanac tavrel > /dev/null
linux_almanac="$builds/wheel-linux/tavrel32/almanac/libTavrel32Almanac.so.$version"
linux_tool="$builds/wheel-linux/tavrel32/tools/tavrel"

# Windows: both DLLs and the 32-bit tavrel.exe, which runs on 32- and 64-bit Windows.
for arch in i686 x86_64; do
  cmake -S . -B "$builds/win-$arch" "${common[@]}" \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$arch.cmake" > /dev/null
  cmake --build "$builds/win-$arch" -j "$jobs" > /dev/null
done
name=Tavrel32-$version-windows
stage="$builds/stage/$name"
rm -rf "$builds/stage" && mkdir -p "$stage/x86" "$stage/x64" "$stage/include"
for arch in x86 x64; do
  bin="$builds/win-$([ $arch = x86 ] && echo i686 || echo x86_64)/bin"
  cp "$bin/Tavrel32.dll" "$bin/Tavrel32Almanac.dll" "$stage/$arch/"
  # Microsoft's linker's import libraries and the .def files they are made from
  cp "$bin/Tavrel32.lib" "$bin/Tavrel32.def" "$bin/Tavrel32Almanac.lib" "$bin/Tavrel32Almanac.def" \
     "$stage/$arch/"
  cp -r "$bin/tzdata" "$stage/$arch/"  # Tavrel32Almanac.dll reads it beside itself
done
cp "$builds/win-i686/bin/tavrel.exe" "$stage/"
cp -r "$builds/win-i686/bin/tzdata" "$stage/"  # tavrel --tz reads it beside itself
cp include/tavrel32.h include/tavrel32_almanac.h "$stage/include/"
# The bindings as committed, without test builds or caches.
git ls-files bindings 2>/dev/null | grep -v -e '/__pycache__/' -e '^bindings/CMakeLists.txt$' > "$builds/stage/files" ||
  find bindings -type f ! -path '*/__pycache__/*' > "$builds/stage/files"
while read -r f; do
  mkdir -p "$stage/$(dirname "$f")" && cp "$f" "$stage/$f"
done < "$builds/stage/files"
# Windows users read it in Notepad: CR LF line ends. The terms: the MIT licence, and the
# copyright file that also names those of the date library, ERFA, the time zone database and
# CLDR's windowsZones.xml, which the kit carries.
sed 's/$/\r/' docs/windows-readme.txt > "$stage/README.txt"
sed 's/$/\r/' LICENSE > "$stage/LICENSE.txt"
sed 's/$/\r/' cmake/package/debian/copyright > "$stage/COPYRIGHT.txt"
find "$stage" -exec touch -h -d "@$epoch" {} +
find "$stage" -type f -exec chmod 644 {} + && find "$stage" -type d -exec chmod 755 {} +
rm -f "$dist/$name.zip"
(cd "$builds/stage" && find "$name" -print | LC_ALL=C sort |
   TZ=UTC zip -X -D -q -9 "$dist/$name.zip" -@)
# Python: a wheel per platform with that platform's libraries and the tool inside (the
# command tavrel), and the sdist. The Linux tag is the oldest glibc all three run on. Linked
# against Debian 12's glibc, the almanac library and the tool (their C++ runtime and the date
# library's thread and file calls) bind pthread_once at GLIBC_2.34 (where libpthread joined the
# C library; the tool's __libc_start_main too), stat at 2.33 and __libc_single_threaded at
# 2.32: so 2.34 (Debian 12, Ubuntu 22.04, RHEL 9 and later); a lower tag needs a build on an
# older glibc. tests/package/check_packages.sh reads their symbol versions against it.
linux_tag=manylinux_2_34_x86_64
rm -f "$dist"/tavrel32-*.whl "$dist/tavrel32-$version.tar.gz"
python3 scripts/make_wheel.py wheel "$dist" $linux_tag \
        "$builds/linux/libTavrel32.so.$version" libTavrel32.so.1 \
        "$linux_almanac" libTavrel32Almanac.so.1 "$linux_tool" bin/tavrel > /dev/null
# And for systems older than that, the wheel 1.2.0 gave them: libTavrel32 alone, which calls
# nothing in the C library, under manylinux_2_17 (pip takes the newest tag a system allows, so
# a newer system gets the almanac too).
python3 scripts/make_wheel.py wheel "$dist" manylinux_2_17_x86_64.manylinux2014_x86_64 \
        "$builds/linux/libTavrel32.so.$version" libTavrel32.so.1 > /dev/null
for arch in x86 x64; do
  python3 scripts/make_wheel.py wheel "$dist" "$([ $arch = x86 ] && echo win32 || echo win_amd64)" \
          "$stage/$arch/Tavrel32.dll" $arch/Tavrel32.dll \
          "$stage/$arch/Tavrel32Almanac.dll" $arch/Tavrel32Almanac.dll \
          "$stage/$arch/tzdata" $arch/tzdata \
          "$builds/win-$([ $arch = x86 ] && echo i686 || echo x86_64)/bin/tavrel.exe" \
          $arch/tavrel.exe > /dev/null
done
python3 scripts/make_wheel.py sdist "$dist" > /dev/null

# .NET: the wrapper compiled by Mono's C# compiler, as the assembly Tavrel32Interop (its
# namespace: the native Tavrel32.dll keeps its name, and both go beside a program) of the
# project's version, with its XML documentation, and the native libraries, as a NuGet package.
mkdir -p "$builds/dotnet"
cat > "$builds/dotnet/AssemblyInfo.cs" <<EOF
using System.Reflection;
[assembly: AssemblyTitle("Tavrel32Interop")]
[assembly: AssemblyDescription("Tavrel32 and Tavrel32Almanac for .NET")]
[assembly: AssemblyVersion("$version")]
[assembly: AssemblyFileVersion("$version")]
[assembly: AssemblyInformationalVersion("$version")]
EOF
mcs -langversion:7.2 -warnaserror -target:library -out:"$builds/dotnet/Tavrel32Interop.dll" \
    -doc:"$builds/dotnet/Tavrel32Interop.xml" bindings/dotnet/Tavrel32.cs \
    "$builds/dotnet/AssemblyInfo.cs"
# Each runtime's native folder as the package holds it; the kit's x86 and x64 folders already are.
linux_native="$builds/stage/linux-x64"
mkdir -p "$linux_native"
cp "$builds/linux/libTavrel32.so.$version" "$linux_native/libTavrel32.so"
cp "$linux_almanac" "$linux_native/libTavrel32Almanac.so"
python3 scripts/make_nupkg.py "$dist" "$version" "$builds/dotnet/Tavrel32Interop.dll" \
        "$builds/dotnet/Tavrel32Interop.xml" bindings/dotnet/README.md "$stage/x86" "$stage/x64" "$linux_native" > /dev/null

echo "Packages in $dist:"
(cd "$dist" && ls -1 ./*.zip ./*.deb ./*.tar.gz ./*.whl ./*.nupkg | sed 's|^\./|  |')
