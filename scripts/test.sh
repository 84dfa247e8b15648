#!/usr/bin/env bash
# Installs what is missing, builds and runs every test through CTest; then builds
# everything once more with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ (or $CORVANTA_ASAN_BUILD_DIR) and runs every test there too.
# CORVANTA_SKIP_SANITIZERS=1 runs the first pass only.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${CORVANTA_BUILD_DIR:-$root/build}"
asan_build="${CORVANTA_ASAN_BUILD_DIR:-$root/build-asan}"
"$root/scripts/install-deps.sh" all || {
  status=$?
  [ $status -eq 3 ] && echo "    then run $0 again as $(id -un)."
  exit $status
}
"$root/scripts/build.sh" all
export QT_QPA_PLATFORM=offscreen
echo "==> Running the tests in $build"
(cd "$build" && ctest --output-on-failure --parallel "$(nproc)" --timeout 300)

[ "${CORVANTA_SKIP_SANITIZERS:-0}" = 1 ] && exit 0
echo "==> Sanitizer build in $asan_build"
if [ ! -f "$asan_build/build.ninja" ]; then
  # The benchmarks measure speed, which a sanitizer build does not tell. -O1 and line
  # tables only (-g1): reports still name file and line, and the build is much cheaper.
  cmake -S "$root" -B "$asan_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -g1" \
        -DCORVANTA_SANITIZE=ON -DCORVANTA_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$asan_build" --parallel "$(nproc)"
echo "==> Running the tests in $asan_build"
# Leak checking is off: Qt's platform plugins and font caches keep allocations until the
# process ends, by design, and would fail every window test. Every other report stops
# the test (the build has -fno-sanitize-recover=all for UBSan).
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$asan_build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 900
