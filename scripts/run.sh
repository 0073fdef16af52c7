#!/usr/bin/env bash
# Installs what is missing, builds KR5-Edit and starts it with the simulated KR5 connected.
# Arguments are passed to the program.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${KR5_BUILD_DIR:-$root/build}"

bash "$root/scripts/build.sh" KR5-Edit

exec "$build_dir/KR5-Edit" --simulator "$@"
