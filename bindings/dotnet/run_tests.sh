#!/usr/bin/env bash
# Compiles the .NET binding and its test with Mono's C# compiler and runs them with mono.
#   run_tests.sh LIBDIR GOLDEN OUTDIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
libdir=$(realpath "$1") golden=$(realpath "$2") out=$(realpath -m "$3")
mkdir -p "$out"
mcs -langversion:7.2 -warnaserror -out:"$out/Tavrel32Test.exe" "$here/Tavrel32.cs" "$here/Tavrel32Test.cs"
LD_LIBRARY_PATH="$libdir" mono "$out/Tavrel32Test.exe" "$golden"
