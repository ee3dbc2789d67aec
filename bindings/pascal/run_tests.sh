#!/usr/bin/env bash
# Compiles the Pascal tests with Free Pascal and runs them against a build of the libraries.
#   run_tests.sh linux LIBDIR GOLDEN OUTDIR [ALMANAC-LIBDIR TAVREL]
#       links libTavrel32.so from LIBDIR; with the almanac library's folder and the tool, also
#       Tavrel32AlmanacTest (which writes OUTDIR/linux-almanac-results.txt) and
#       Tavrel32AlmanacToolTest (against the tool's JSON, which it keeps in OUTDIR/tool-json)
#   run_tests.sh win32|win64 DLLDIR GOLDEN OUTDIR LINUX-RESULTS  (under wine; needs the Windows
#       compilers from scripts/fpc-windows.sh, in FPC_WINDOWS_PREFIX or build-fpc-win)
#       where DLLDIR holds Tavrel32Almanac.dll (and tzdata\), Tavrel32AlmanacTest too, against
#       linux-almanac-results.txt beside LINUX-RESULTS, and Tavrel32AlmanacToolTest against the
#       tool's JSON the Linux run kept beside it (tool-json)
# The Windows programs must give exactly the bits the Linux programs wrote.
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
    if [ $# -ge 6 ]; then
      almanac=$(realpath "$5") tool=$(realpath "$6")
      for program in Tavrel32AlmanacTest Tavrel32AlmanacToolTest; do
        fpc -Mdelphi -vew -FE"$out" -Fu"$here" -Fl"$libdir" -Fl"$almanac" "$here/$program.pas" \
          > "$out/fpc-$program.log" || { cat "$out/fpc-$program.log"; exit 1; }
      done
      LD_LIBRARY_PATH="$libdir:$almanac" "$out/Tavrel32AlmanacTest" "$out/linux-almanac-results.txt"
      LD_LIBRARY_PATH="$libdir:$almanac" "$out/Tavrel32AlmanacToolTest" "$tool" "$out/tool-json"
    else
      echo "the almanac unit not tested: no almanac library and tool given"
    fi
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
    # fpjson and the units it needs, compiled from Debian's fpc-source with the program (the
    # Windows units built by fpc-windows.sh are the run-time library's alone).
    packages=/usr/share/fpcsrc/$(ppcx64 -iV)/packages
    json_units=(-Fu"$packages/fcl-json/src" -Fu"$packages/fcl-base/src"
                -Fu"$packages/rtl-objpas/src/win" -Fu"$packages/rtl-objpas/src/inc"
                -Fi"$packages/rtl-objpas/src/inc" -Fi"$packages/rtl-objpas/src/win")
    compile() {  # program [options]
      local program=$1
      shift
      "$compiler" -n -T"$target" -Mdelphi -vew -Fu"$units/*" -Fu"$here" -FE"$out" "$@" \
        "$here/$program.pas" > "$out/fpc-$program.log" || { cat "$out/fpc-$program.log"; exit 1; }
    }
    compile Tavrel32Test
    cp "$libdir/Tavrel32.dll" "$out/"
    (cd "$out" && WINEDEBUG=-all wine Tavrel32Test.exe "Z:$golden" "Z:$out/results.txt")
    tr -d '\r' < "$out/results.txt" | cmp - "$linux_results"
    echo "$target: the same bits as the Linux program"
    if [ -f "$libdir/Tavrel32Almanac.dll" ]; then
      linux_almanac="$(dirname "$linux_results")/linux-almanac-results.txt"
      [ -f "$linux_almanac" ] || { echo "no $linux_almanac: run the Linux Pascal test first" >&2; exit 1; }
      compile Tavrel32AlmanacTest
      # The almanac DLL reads the time zone database from tzdata\ beside itself.
      cp "$libdir/Tavrel32Almanac.dll" "$out/"
      rm -rf "$out/tzdata" && cp -r "$libdir/tzdata" "$out/tzdata"
      (cd "$out" && WINEDEBUG=-all wine Tavrel32AlmanacTest.exe "Z:$out/almanac-results.txt")
      tr -d '\r' < "$out/almanac-results.txt" | cmp - "$linux_almanac"
      echo "$target: the almanac's dates and events as the Linux program wrote them"
      tool_json="$(dirname "$linux_results")/tool-json"
      [ -d "$tool_json" ] || { echo "no $tool_json: run the Linux Pascal test first" >&2; exit 1; }
      compile Tavrel32AlmanacToolTest "${json_units[@]}"
      (cd "$out" && WINEDEBUG=-all wine Tavrel32AlmanacToolTest.exe --read "Z:$tool_json")
    else
      echo "$target: the almanac unit not tested: no Tavrel32Almanac.dll in $libdir"
    fi
    ;;
  *) echo "unknown target $target" >&2; exit 2 ;;
esac
