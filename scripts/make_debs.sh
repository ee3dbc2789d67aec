#!/usr/bin/env bash
# Usage: scripts/make_debs.sh BUILD DIST: the Debian packages of the Linux build tree BUILD
# (configured with the prefix /usr), into DIST, split as Debian splits a library:
#   libtavrel32-1         libTavrel32.so.1
#   libtavrel32almanac1   libTavrel32Almanac.so.1
#   libtavrel32-dev       the headers, the .so links, the CMake package, the pkg-config files,
#                         the section 3 manual pages
#   tavrel                the tool, its manual page and its bash completion; tavrel-serve,
#                         its manual page and its systemd unit (installed, not enabled)
# Made with dpkg's own tools from cmake/package/debian: each package takes the installed files
# its .install lists (every installed file must go to one), gets /usr/share/doc/<package> with
# the copyright file, the Debian changelog and the upstream one, its Depends from the libraries
# it links (dpkg-shlibdeps), and, for a library, its symbols checked against the declared ones
# (dpkg-gensymbols: a symbol gained or lost fails the build), its shlibs and the ldconfig
# trigger. Every file gets the time SOURCE_DATE_EPOCH (else the Debian changelog's).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "$1")
dist=$(realpath -m "$2")
debian="$root/cmake/package/debian"
fail() { echo "make_debs: $*" >&2; exit 1; }
packages=(libtavrel32-1 libtavrel32almanac1 libtavrel32-dev tavrel)

work="$build/debian-packages"
rm -rf "$work"
mkdir -p "$work/debian" "$dist"
cp "$debian/control" "$debian/changelog" "$work/debian/"
cd "$work"
version=$(dpkg-parsechangelog -S Version)
upstream=${version%-*}
project=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
[ "$upstream" = "$project" ] ||
  fail "the Debian changelog's version $version is not of the project's $project: add an entry"
epoch=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -S Timestamp)}
DESTDIR="$work/stage" cmake --install "$build" --strip > /dev/null
# As Debian strips: also the compiler's notes, which no one reads from an installed binary.
for elf in "$work"/stage/usr/lib/*/lib*.so.*.* "$work"/stage/usr/bin/*; do
  strip --remove-section=.comment --remove-section=.note "$elf"
done

# The split: each package's paths (globs) move from the staged install into its tree.
shopt -s nullglob
for pkg in "${packages[@]}"; do
  mkdir -p "$work/$pkg"
  while read -r pattern; do
    matched=("$work/stage/"$pattern)
    [ ${#matched[@]} -gt 0 ] && { [ -e "${matched[0]}" ] || [ -L "${matched[0]}" ]; } ||
      fail "$pkg: nothing installed matches $pattern"
    for path in "${matched[@]}"; do
      relative=${path#"$work/stage/"}
      mkdir -p "$work/$pkg/$(dirname "$relative")"
      mv "$path" "$work/$pkg/$relative"
    done
  done < "$debian/$pkg.install"
done
shopt -u nullglob
# The install's own copy of the terms is replaced by each package's copyright file.
rm -rf "$work/stage/usr/share/doc/Tavrel32"
left=$(cd "$work/stage" && find . ! -type d | sed 's|^\./||')
[ -z "$left" ] || fail "installed files that no package takes: $left"

for pkg in "${packages[@]}"; do
  tree="$work/$pkg"
  doc="$tree/usr/share/doc/$pkg"
  mkdir -p "$doc" "$tree/DEBIAN"
  cp "$debian/copyright" "$doc/copyright"
  gzip -9nc "$debian/changelog" > "$doc/changelog.Debian.gz"
  gzip -9nc "$root/CHANGELOG.md" > "$doc/changelog.gz"
  mkdir -p "$tree/usr/share/lintian/overrides"
  cp "$debian/lintian-overrides" "$tree/usr/share/lintian/overrides/$pkg"
  # Manual pages compressed, as Debian keeps them, and their links pointed at what was compressed.
  if [ -d "$tree/usr/share/man" ]; then
    find "$tree/usr/share/man" -type f -exec gzip -9n {} +
    find "$tree/usr/share/man" -type l | while read -r link; do
      ln -s "$(readlink "$link").gz" "$link.gz" && rm "$link"
    done
  fi
  find "$tree" -type d -exec chmod 755 {} +
  find "$tree" -type f -exec chmod 644 {} +
  [ ! -d "$tree/usr/bin" ] || chmod 755 "$tree"/usr/bin/*

  : > "debian/$pkg.substvars"
  elves=$(find "$tree/usr" -type f \( -name '*.so.*' -o -path '*/bin/*' \) | LC_ALL=C sort)
  if [ -n "$elves" ]; then
    # shellcheck disable=SC2086
    dpkg-shlibdeps -T"debian/$pkg.substvars" $elves 2> "$work/$pkg.shlibdeps" ||
      { cat "$work/$pkg.shlibdeps"; fail "$pkg: dpkg-shlibdeps"; }
  fi
  if [ -f "$debian/$pkg.symbols" ]; then
    cp "$debian/$pkg.symbols" "debian/$pkg.symbols"
    dpkg-gensymbols -p"$pkg" -P"$tree" -c4 -v"$upstream" > "$work/$pkg.symbols.diff" ||
      { cat "$work/$pkg.symbols.diff"; fail "$pkg: its exports are not the declared symbols"; }
    for lib in "$tree"/usr/lib/*/lib*.so.*.*; do
      soname=$(objdump -p "$lib" | sed -n 's/^ *SONAME *//p')
      echo "${soname%%.so.*} ${soname##*.so.} $pkg (>= $upstream)"
    done > "$tree/DEBIAN/shlibs"
    echo "activate-noawait ldconfig" > "$tree/DEBIAN/triggers"
  fi
  echo "misc:Depends=" >> "debian/$pkg.substvars"
  dpkg-gencontrol -p"$pkg" -P"$tree" -T"debian/$pkg.substvars" -f"$work/files" ||
    fail "$pkg: dpkg-gencontrol"
  (cd "$tree" && find . -type f ! -path './DEBIAN/*' | sed 's|^\./||' | LC_ALL=C sort |
     xargs md5sum) > "$tree/DEBIAN/md5sums"
  chmod 644 "$tree"/DEBIAN/*
  find "$tree" -exec touch -h -d "@$epoch" {} +
  SOURCE_DATE_EPOCH=$epoch dpkg-deb --root-owner-group -Zxz --build "$tree" "$dist" > /dev/null
done
(cd "$dist" && for pkg in "${packages[@]}"; do ls "${pkg}_${version}_"*.deb; done)
