#!/usr/bin/env bash
# Configures and builds KR5-Edit into build/ (or the folder named by KR5_BUILD_DIR).
# Extra arguments are passed to the build tool, e.g. a target name.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${KR5_BUILD_DIR:-$root/build}"

bash "$root/scripts/install-deps.sh"

# Lets separate checkouts share one compiler cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"

cmake -S "$root" -B "$build_dir" -G Ninja ${KR5_CMAKE_ARGS:-}
cmake --build "$build_dir" -- "$@"
