#!/usr/bin/env bash
# Installs whatever Debian packages are missing and builds Kanabell into build/.
# Usage: scripts/dev/setup.sh [--tests]
#   without --tests: only what the window needs, and builds the window and kanabell-romaji
#   --tests: also what the test suite and the benchmarks need, and builds everything
set -euo pipefail
cd "$(dirname "$0")/../.."

lists=(window)
preset=""
targets=(--target kanabell kanabell-romaji)
if [[ "${1:-}" == "--tests" ]]; then
    lists+=(tests)
    preset=dev-tests
    targets=()
elif [[ ! -f build/CMakeCache.txt ]]; then
    # A first build for the window alone leaves out the tests and the benchmarks; a later one
    # keeps what build/ was configured with.
    preset=dev
fi
scripts/packages/install.sh "${lists[@]}"

if [[ -n "$preset" ]]; then
    echo "Configuring the build in build/..."
    cmake --preset "$preset"
elif [[ ! -f build/build.ninja ]]; then
    echo "Configuring the build in build/..."
    cmake -S . -B build
fi
echo "Building..."
cmake --build build "${targets[@]}"
