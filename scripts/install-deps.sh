#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing KR5-Edit need.
# Does nothing when they are all present.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache
    lld # the faster linker (CMakeLists.txt)
    juce-modules-source
    libflac-dev libvorbis-dev libogg-dev libcurl4-openssl-dev libpng-dev libjpeg-dev libx11-dev
    libexpat1-dev libfreetype-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    libfftw3-dev # only the FFT benchmark links it, to compare against
    xvfb xauth fonts-dejavu-core
    openbox # a window manager for the tests of maximising and placing windows under one
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update
"${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
