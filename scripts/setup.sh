#!/usr/bin/env bash
# Installs whatever Debian packages are missing and builds Kanabell into build/.
# Usage: scripts/setup.sh [--tests]   (--tests also brings what the test suite needs)
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ qt6-base-dev libicu-dev fonts-ipafont-gothic fonts-ipafont-mincho)
packages+=(libbenchmark-dev libxcb1-dev) # bench/ builds with the project
if [[ "${1:-}" == "--tests" ]]; then
    packages+=(xvfb xauth xdotool xclip x11-utils locales fcitx5 fcitx5-mozc fcitx5-frontend-qt6 dbus dbus-daemon util-linux)
    packages+=(desktop-file-utils appstream) # validators of the installed desktop files
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
        missing+=("$package")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo=()
    if [[ $(id -u) -ne 0 ]]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
fi

if [[ ! -f build/build.ninja ]]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build -- --quiet
