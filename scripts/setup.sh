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

scripts/install-missing.sh "${packages[@]}"

if [[ ! -f build/build.ninja ]]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build -- --quiet
