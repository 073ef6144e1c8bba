#!/usr/bin/env bash
# Installs whatever Debian packages are missing and builds Kanabell into build/.
# Usage: scripts/setup.sh [--tests]   (--tests also brings what the test suite needs)
set -euo pipefail
cd "$(dirname "$0")/.."

lists=(window)
if [[ "${1:-}" == "--tests" ]]; then
    lists+=(tests)
fi
scripts/packages/install.sh "${lists[@]}"

if [[ ! -f build/build.ninja ]]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build -- --quiet
