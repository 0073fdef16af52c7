#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ (or KR5_FUZZ_BUILD_DIR) and runs each for the
# given number of seconds, starting from its seed corpus, then prints executions, coverage and the
# result of every target.
#   fuzz/run.sh 60                      every target for a minute
#   fuzz/run.sh 300 skin_xml replies    two targets for five minutes
# KR5_FUZZ_PARALLEL=n runs n targets at a time (default 1); KR5_FUZZ_BUILD_JOBS limits the build.
# Each target's corpus grows in build-fuzz/corpus/<target> (seeded from fuzz/corpus/<target>), its
# log is build-fuzz/logs/<target>.log and what it finds (crash-*, leak-*, timeout-*, oom-*) is kept
# in build-fuzz/findings/<target>/. Exits with 1 when any target found something.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${KR5_FUZZ_BUILD_DIR:-$root/build-fuzz}"

if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
    echo "Usage: fuzz/run.sh SECONDS [TARGET...]" >&2
    echo "Targets: $(ls "$root/fuzz/corpus" | tr '\n' ' ')" >&2
    exit 2
fi

seconds="$1"
shift
targets=("$@")

if [ ${#targets[@]} -eq 0 ]; then
    mapfile -t targets < <(ls "$root/fuzz/corpus")
fi

for target in "${targets[@]}"; do
    if [ ! -d "$root/fuzz/corpus/$target" ]; then
        echo "Unknown fuzz target: $target" >&2
        exit 2
    fi
done

# The project's own packages, then clang and its runtime libraries (libFuzzer among them), which
# only this script needs.
bash "$root/scripts/install-deps.sh"

missing=()
for package in clang libclang-rt-dev; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        as_root=(sudo)
    fi
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"

cmake -S "$root" -B "$build_dir" -G Ninja \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DKR5_BUILD_FUZZERS=ON -DKR5_BUILD_TESTS=OFF -DKR5_BUILD_BENCHMARKS=OFF

build_targets=()
for target in "${targets[@]}"; do
    build_targets+=("kr5_fuzz_$target")
done

nice cmake --build "$build_dir" --target "${build_targets[@]}" -- ${KR5_FUZZ_BUILD_JOBS:+-j "$KR5_FUZZ_BUILD_JOBS"}

# The suppression file is the test suite's: only benign reports from inside JUCE, each with its
# reason (among them the null-pointer copy of an empty juce::MemoryBlock, which would otherwise stop
# any target that copies an empty block). The build lets the suppressed kinds recover (a report
# that cannot be recovered from is never suppressed); halt_on_error ends the run on any other.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-suppressions='$root/scripts/sanitizers/ubsan.supp':print_stacktrace=1:halt_on_error=1}"

# The targets that read files write them into a scratch folder: in memory when possible, since the
# program's file writer syncs every file it writes.
scratch_root="$build_dir/tmp"
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    scratch_root=/dev/shm
fi
mkdir -p "$scratch_root"

# Runs one target and prints its line of the summary.
run_target() {
    local target="$1"
    local corpus="$build_dir/corpus/$target"
    local findings="$build_dir/findings/$target"
    local log="$build_dir/logs/$target.log"
    local scratch
    scratch="$(mktemp -d -p "$scratch_root" "kr5-fuzz-$target.XXXXXX")"

    mkdir -p "$corpus" "$findings" "$(dirname "$log")"
    cp -n "$root/fuzz/corpus/$target/"* "$corpus/"

    local status=0
    TMPDIR="$scratch" nice "$build_dir/fuzz/kr5_fuzz_$target" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$corpus" >"$log" 2>&1 || status=$?
    rm -rf "$scratch"

    local executions coverage features result
    executions="$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$' || true)"
    coverage="$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$' || true)"
    features="$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$' || true)"

    if [ "$status" -eq 0 ]; then
        result="no finding"
    else
        result="FOUND: $(grep -o 'Test unit written to .*' "$log" | tail -n 1 | sed 's/Test unit written to //') (see $log)"
    fi

    printf '%-16s %12s executions   cov %6s   ft %7s   %s\n' "$target" "${executions:-?}" "${coverage:-?}" "${features:-?}" "$result"
}

parallel="${KR5_FUZZ_PARALLEL:-1}"
summary="$build_dir/logs/summary.txt"
mkdir -p "$build_dir/logs"
: >"$summary"

for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
        sleep 1
    done

    run_target "$target" >>"$summary" &
done

wait

echo
echo "Fuzzing for $seconds s per target:"
cat "$summary"
! grep -q "FOUND" "$summary"
