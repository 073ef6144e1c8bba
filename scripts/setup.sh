#!/usr/bin/env bash
# Installs whatever Debian packages are missing and builds Kanabell into build/.
# Usage: scripts/setup.sh [--tests]
#   without --tests: only what the window needs, and builds the window and kanabell-romaji
#   --tests: also what the test suite and the benchmarks need, and builds everything
set -euo pipefail
cd "$(dirname "$0")/.."

lists=(window)
configure=()
targets=(--target kanabell kanabell-romaji)
if [[ "${1:-}" == "--tests" ]]; then
    lists+=(tests)
    configure=(-DKANABELL_BUILD_TESTS=ON -DKANABELL_BUILD_BENCH=ON)
    targets=()
elif [[ ! -f build/CMakeCache.txt ]]; then
    # A first build for the window alone leaves out the tests and the benchmarks.
    configure=(-DKANABELL_BUILD_TESTS=OFF -DKANABELL_BUILD_BENCH=OFF)
fi
scripts/packages/install.sh "${lists[@]}"

if [[ ! -f build/build.ninja ]] || ((${#configure[@]})); then
    echo "Configuring the build in build/..."
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${configure[@]}"
fi
echo "Building..."
cmake --build build "${targets[@]}"
