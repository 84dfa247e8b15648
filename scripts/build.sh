#!/usr/bin/env bash
# Configures and builds Corvanta in build/ (or $CORVANTA_BUILD_DIR).
#   build.sh            everything: the programs, the tests and the benchmarks
#   build.sh program    the desktop program and the batch tool only
#   build.sh package    those and the rest the Debian package holds (manual pages, changelog)
# Optimised without debug information (nothing here reads it; a debugger build is the
# README's "Build by hand"); Qt's and GoogleTest's headers are precompiled.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${CORVANTA_BUILD_DIR:-$root/build}"
what="${1:-all}"
flags=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2")
case "$what" in
  program) targets=(--target corvanta corvanta-cli) ;;
  package) targets=(--target corvanta corvanta-cli corvanta_dist_files) ;;
  all) targets=(); flags+=(-DCORVANTA_BUILD_TESTS=ON -DCORVANTA_BUILD_BENCH=ON) ;;
  *) echo "usage: $0 [program|package|all]" >&2; exit 2 ;;
esac
if [ "$what" != all ] && [ ! -f "$build/build.ninja" ]; then
  # The tests' packages may not be there: configure without them. The test command
  # turns them on in the same folder later.
  flags+=(-DCORVANTA_BUILD_TESTS=OFF -DCORVANTA_BUILD_BENCH=OFF)
fi
if [ ! -f "$build/build.ninja" ] || [ "$what" = all ]; then
  echo "==> Configuring in $build"
  cmake -S "$root" -B "$build" -G Ninja "${flags[@]}" >/dev/null
fi
echo "==> Building in $build ($(nproc) jobs)"
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
