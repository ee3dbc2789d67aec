#!/bin/sh
# Usage: emulated_processor.sh CPU PATTERN PROGRAM [ARGUMENTS...]: runs PROGRAM on an emulated
# x86-64 processor (qemu-x86_64 -cpu CPU, Debian's qemu-user: Nehalem has neither AVX2 nor FMA,
# Haswell has both and no AVX-512) and fails unless it exits with 0 and its output matches the
# extended regular expression PATTERN. Exits with 77 (skipped) where qemu-user is not installed.
set -u
if ! command -v qemu-x86_64 > /dev/null 2>&1; then
  echo "qemu-x86_64 not found (Debian's qemu-user; scripts/setup.sh --all installs it): skipped"
  exit 77
fi
cpu=$1
shift
pattern=$1
shift
output=$(qemu-x86_64 -cpu "$cpu" "$@" 2>&1)
status=$?
printf '%s\n' "$output"
if [ "$status" -ne 0 ]; then
  echo "exited with $status on an emulated $cpu" >&2
  exit 1
fi
if ! printf '%s\n' "$output" | grep -Eq "$pattern"; then
  echo "the output does not show: $pattern" >&2
  exit 1
fi
