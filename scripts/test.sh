#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test with CTest.
#   scripts/test.sh          the normal build in build/
#   scripts/test.sh --tsan   a ThreadSanitizer build in build-tsan/
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

if [ "${1:-}" = "--tsan" ]; then
    export KR5_BUILD_DIR="${KR5_BUILD_DIR:-$root/build-tsan}"
    export KR5_CMAKE_ARGS="-DKR5_TSAN=ON -DKR5_BUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug"
    export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=0 second_deadlock_stack=1}"
    shift
fi

build_dir="${KR5_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh"

jobs="$(nproc 2>/dev/null || echo 2)"
run_ctest=(ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" "$@")

# Window tests need a display; without one the whole run goes inside a virtual X server.
# "-noreset" keeps the server from resetting whenever its last client leaves: test processes come
# and go in parallel, and one connecting during a reset would be cut off with SIGPIPE.
if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" "${run_ctest[@]}"
else
    "${run_ctest[@]}"
fi
