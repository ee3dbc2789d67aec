#!/usr/bin/env bash
# Builds every package into dist/ (or DIST):
#   Tavrel32-<version>-windows.zip      both DLLs, tavrel.exe, the header, the bindings, a README
#   tavrel32_<version>_<arch>.deb       the library, header, CMake package, pkg-config file, tavrel
#   Tavrel32-<version>-linux-<arch>.tar.gz   the same files, relocatable
#   tavrel32-<version>-py3-none-<platform>.whl   the Python package with the library inside, for
#                                       Linux x86-64 (manylinux 2.17), win32 and win_amd64
#   tavrel32-<version>.tar.gz           the Python package's sdist
#   Tavrel32.<version>.nupkg            the .NET wrapper with the native libraries of win-x86,
#                                       win-x64 and linux-x64
# Usage: scripts/package.sh [DIST]. Build trees go to build-pkg* (or TAVREL32_PACKAGE_BUILD).
# The zip, the Python packages and the NuGet package are reproducible: the same source gives the
# same bytes.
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

# Linux: CPack's .deb and .tar.gz.
cmake -S . -B "$builds/linux" "${common[@]}" -DCMAKE_INSTALL_PREFIX=/usr > /dev/null
cmake --build "$builds/linux" -j "$jobs" > /dev/null
rm -rf "$builds/linux/cpack"  # no package of an earlier version in a reused build tree
(cd "$builds/linux" && cpack -B "$builds/linux/cpack" > /dev/null)
cp "$builds/linux/cpack"/*.deb "$builds/linux/cpack"/*.tar.gz "$dist/"

# Windows: both DLLs and the 32-bit tavrel.exe, which runs on 32- and 64-bit Windows.
for arch in i686 x86_64; do
  cmake -S . -B "$builds/win-$arch" "${common[@]}" \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$arch.cmake" > /dev/null
  cmake --build "$builds/win-$arch" -j "$jobs" > /dev/null
done
name=Tavrel32-$version-windows
stage="$builds/stage/$name"
rm -rf "$builds/stage" && mkdir -p "$stage/x86" "$stage/x64" "$stage/include"
cp "$builds/win-i686/bin/Tavrel32.dll" "$stage/x86/"
cp "$builds/win-x86_64/bin/Tavrel32.dll" "$stage/x64/"
cp "$builds/win-i686/bin/tavrel.exe" "$stage/"
cp -r "$builds/win-i686/bin/tzdata" "$stage/"  # tavrel --tz reads it beside itself
cp include/tavrel32.h "$stage/include/"
# The bindings as committed, without test builds or caches.
git ls-files bindings 2>/dev/null | grep -v -e '/__pycache__/' -e '^bindings/CMakeLists.txt$' > "$builds/stage/files" ||
  find bindings -type f ! -path '*/__pycache__/*' > "$builds/stage/files"
while read -r f; do
  mkdir -p "$stage/$(dirname "$f")" && cp "$f" "$stage/$f"
done < "$builds/stage/files"
# Windows users read it in Notepad: CR LF line ends.
sed 's/$/\r/' docs/windows-readme.txt > "$stage/README.txt"
find "$stage" -exec touch -h -d "@$epoch" {} +
find "$stage" -type f -exec chmod 644 {} + && find "$stage" -type d -exec chmod 755 {} +
rm -f "$dist/$name.zip"
(cd "$builds/stage" && find "$name" -print | LC_ALL=C sort |
   TZ=UTC zip -X -D -q -9 "$dist/$name.zip" -@)
# Python: a wheel per platform with that platform's library inside, and the sdist.
rm -f "$dist"/tavrel32-*.whl "$dist/tavrel32-$version.tar.gz"
python3 scripts/make_wheel.py wheel "$dist" manylinux_2_17_x86_64.manylinux2014_x86_64 \
        "$builds/linux/libTavrel32.so.$version" libTavrel32.so.1 > /dev/null
python3 scripts/make_wheel.py wheel "$dist" win32 "$stage/x86/Tavrel32.dll" x86/Tavrel32.dll \
        > /dev/null
python3 scripts/make_wheel.py wheel "$dist" win_amd64 "$stage/x64/Tavrel32.dll" x64/Tavrel32.dll \
        > /dev/null
python3 scripts/make_wheel.py sdist "$dist" > /dev/null

# .NET: the wrapper compiled by Mono's C# compiler, and the native libraries, as a NuGet package.
mkdir -p "$builds/dotnet"
mcs -langversion:7.2 -warnaserror -target:library -out:"$builds/dotnet/Tavrel32.dll" \
    bindings/dotnet/Tavrel32.cs
python3 scripts/make_nupkg.py "$dist" "$version" "$builds/dotnet/Tavrel32.dll" \
        "$stage/x86/Tavrel32.dll" "$stage/x64/Tavrel32.dll" \
        "$builds/linux/libTavrel32.so.$version" bindings/dotnet/README.md > /dev/null

echo "Packages in $dist:"
(cd "$dist" && ls -1 ./*.zip ./*.deb ./*.tar.gz ./*.whl ./*.nupkg | sed 's|^\./|  |')
