#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test with CTest.
#   scripts/test.sh          the normal build in build/
#   scripts/test.sh --tsan   a ThreadSanitizer build in build-tsan/
#   scripts/test.sh --asan   an AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer
#                            build in build-asan/: any report fails the test it comes from
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

if [ "${1:-}" = "--tsan" ]; then
    export KR5_BUILD_DIR="${KR5_BUILD_DIR:-$root/build-tsan}"
    export KR5_CMAKE_ARGS="-DKR5_TSAN=ON -DKR5_BUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug"
    export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=0 second_deadlock_stack=1}"
    shift
elif [ "${1:-}" = "--asan" ]; then
    export KR5_BUILD_DIR="${KR5_BUILD_DIR:-$root/build-asan}"
    export KR5_CMAKE_ARGS="-DKR5_ASAN=ON -DKR5_BUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug"
    # The build lists each test program's tests by running it, so the options apply from here on.
    # The suppression files name only benign reports from inside JUCE; see the comments in them.
    suppressions="$root/scripts/sanitizers"
    export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1:suppressions='$suppressions/asan.supp'}"
    export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions='$suppressions/lsan.supp':print_suppressions=0}"
    export UBSAN_OPTIONS="${UBSAN_OPTIONS:-suppressions='$suppressions/ubsan.supp':print_stacktrace=1:halt_on_error=1}"
    shift
fi

build_dir="${KR5_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh"

jobs="$(nproc 2>/dev/null || echo 2)"

# Each window test starts on a virtual X display of its own (scripts/own-display.sh).
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" "$@"
