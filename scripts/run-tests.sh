#!/bin/sh
# All tests: the native Linux build with its unit tests, the same tests under
# the address and undefined-behaviour sanitizers, each fuzz target for a few
# seconds from its seeds, then the 32-bit Windows build with its tests under
# Wine (tests with windows each on a virtual display with a window manager).
# Exits non-zero on any failure.
set -eu
cd "$(dirname "$0")/.."
jobs=$(scripts/jobs.sh)

scripts/setup-debian.sh

echo "== linux"
cmake --preset linux
cmake --build build/linux -j"$jobs"
ctest --preset linux -j"$jobs"

echo "== linux-asan"
cmake --preset linux-asan
cmake --build build/linux-asan -j"$jobs"
ctest --preset linux-asan -j"$jobs"

echo "== fuzz targets (a few seconds each)"
cmake --preset fuzz
cmake --build build/fuzz -j"$jobs"
ctest --preset fuzz -j"$jobs"

echo "== win32 (Wine)"
cmake --preset win32
cmake --build build/win32 -j"$jobs"
ctest --preset win32 -j"$jobs"
