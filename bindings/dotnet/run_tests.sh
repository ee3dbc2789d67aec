#!/usr/bin/env bash
# Compiles the .NET binding and its tests with Mono's C# compiler and runs them with mono.
#   run_tests.sh LIBDIR GOLDEN OUTDIR [ALMANAC-LIBDIR TAVREL]
# With the almanac library's folder and the tool, Almanac and LocalDays are checked against the
# tool's JSON too; without them, only the library's own functions are.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
libdir=$(realpath "$1") golden=$(realpath "$2") out=$(realpath -m "$3")
mkdir -p "$out"
# The tests read the tool's JSON with System.Runtime.Serialization's reader into System.Xml.Linq.
mcs -langversion:7.2 -warnaserror -r:System.Runtime.Serialization -r:System.Xml -r:System.Xml.Linq \
    -out:"$out/Tavrel32Test.exe" "$here/Tavrel32.cs" "$here/Tavrel32Test.cs" \
    "$here/Tavrel32AlmanacTest.cs"
if [ $# -ge 5 ]; then
  export TAVREL_EXE=$(realpath "$5")
  libdir="$libdir:$(realpath "$4")"
fi
LD_LIBRARY_PATH="$libdir" mono "$out/Tavrel32Test.exe" "$golden"
