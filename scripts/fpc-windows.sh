#!/usr/bin/env bash
# Builds Free Pascal compilers for 32- and 64-bit Windows programs from Debian's fpc-source, with
# the compiler's internal assembler and linker (no binutils), into PREFIX (default
# build-fpc-win). Afterwards:
#   PREFIX/bin/ppc386 -n -Twin32 -Fu"PREFIX/units/i386-win32/*" prog.pas
#   ppcx64 -n -Twin64 -Fu"PREFIX/units/x86_64-win64/*" prog.pas
# About 20 s on a few cores; does nothing when PREFIX already holds both.
set -euo pipefail
prefix=$(realpath -m "${1:-build-fpc-win}")
[ -x "$prefix/bin/ppc386" ] && [ -f "$prefix/units/i386-win32/rtl/system.o" ] &&
  [ -f "$prefix/units/x86_64-win64/rtl/system.o" ] && exit 0

version=$(ppcx64 -iV)
source=/usr/share/fpcsrc/$version
msg=/usr/lib/x86_64-linux-gnu/fpc/$version/msg
[ -d "$source" ] || { echo "fpc-source $version is missing" >&2; exit 1; }
work="$prefix/src"
rm -rf "$work" && mkdir -p "$work" "$prefix/bin"
cp -r "$source/compiler" "$source/rtl" "$source/packages" "$work/"
# Debian ships only Makefile.fpc, not the generated Makefiles, the message files or the CPU
# include lists.
mkdir -p "$work/compiler/msg" && cp "$msg"/* "$work/compiler/msg/"
(cd "$work/compiler" && fpcmake -Tall > /dev/null)
(cd "$work/rtl" && fpcmake -Tall -r > /dev/null)
for cpu in i386 x86_64; do
  (cd "$work/rtl/$cpu" && printf 'CPUINCNAMES=%s\n' "$(ls ./*.inc | sed 's|^\./||' | tr '\n' ' ')" > makefile.cpu)
done
jobs=$(nproc)
# The compiler's utilities have no Makefile here; only ppc386 itself is needed.
make -C "$work/compiler" i386 PP=ppcx64 FPC=ppcx64 -j "$jobs" > "$prefix/compiler.log" 2>&1 || true
[ -x "$work/compiler/ppc386" ] || { tail -n 20 "$prefix/compiler.log" >&2; exit 1; }
cp "$work/compiler/ppc386" "$prefix/bin/ppc386"
# all and install as two runs: in one, only the .ppu files are installed.
build_rtl() {  # compiler target cpu
  make -C "$work/rtl" all FPC="$1" OS_TARGET="$2" CPU_TARGET="$3" OPT="-n" > "$prefix/rtl-$2.log" 2>&1
  make -C "$work/rtl" install FPC="$1" OS_TARGET="$2" CPU_TARGET="$3" OPT="-n" \
       INSTALL_PREFIX="$prefix" INSTALL_UNITDIR="$prefix/units/$3-$2/rtl" >> "$prefix/rtl-$2.log" 2>&1
}
build_rtl "$prefix/bin/ppc386" win32 i386
build_rtl ppcx64 win64 x86_64
rm -rf "$work"
