#!/usr/bin/env bash
# Compiles Tavrel32Test.pas with Free Pascal and runs it against a build of the library.
#   run_tests.sh linux LIBDIR GOLDEN OUTDIR                   (links libTavrel32.so from LIBDIR)
#   run_tests.sh win32|win64 DLLDIR GOLDEN OUTDIR LINUX-RESULTS  (under wine; needs the Windows
#       compilers from scripts/fpc-windows.sh, in FPC_WINDOWS_PREFIX or build-fpc-win)
# The Windows programs must give exactly the bits the Linux program wrote to LINUX-RESULTS.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
target=$1 libdir=$(realpath "$2") golden=$(realpath "$3") out=$(realpath -m "$4")
mkdir -p "$out"
case "$target" in
  linux)
    fpc -Mdelphi -vew -FE"$out" -Fu"$here" -Fl"$libdir" "$here/Tavrel32Test.pas" > "$out/fpc.log" ||
      { cat "$out/fpc.log"; exit 1; }
    # Exit status 0 is part of the test: a library that records no libc makes the loader abort
    # at exit in a program whose runtime links none.
    LD_LIBRARY_PATH="$libdir" "$out/Tavrel32Test" "$golden" "$out/linux-results.txt"
    ;;
  win32|win64)
    linux_results=$(realpath "$5")
    prefix=${FPC_WINDOWS_PREFIX:-$here/../../build-fpc-win}
    "$here/../../scripts/fpc-windows.sh" "$prefix"
    if [ "$target" = win32 ]; then
      compiler="$prefix/bin/ppc386" units="$prefix/units/i386-win32"
    else
      compiler=ppcx64 units="$prefix/units/x86_64-win64"
    fi
    "$compiler" -n -T"$target" -Mdelphi -vew -Fu"$units/*" -Fu"$here" -FE"$out" \
      "$here/Tavrel32Test.pas" > "$out/fpc.log" || { cat "$out/fpc.log"; exit 1; }
    cp "$libdir/Tavrel32.dll" "$out/"
    (cd "$out" && WINEDEBUG=-all wine Tavrel32Test.exe "Z:$golden" "Z:$out/results.txt")
    tr -d '\r' < "$out/results.txt" | cmp - "$linux_results"
    echo "$target: the same bits as the Linux program"
    ;;
  *) echo "unknown target $target" >&2; exit 2 ;;
esac
