#!/usr/bin/env bash
# Sets up what is missing, builds, and runs the whole test suite; then fuzzes the converter and
# the command line's stream for a bounded time, and runs the suite once more under
# AddressSanitizer and UndefinedBehaviorSanitizer (build-asan). The window tests need an X
# server: without a display, a private Xvfb is started for the run and stopped after it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh --tests

export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
if [[ -z "${DISPLAY:-}" ]]; then
    source scripts/private-xvfb.sh
    start_private_xvfb 1280x1024
fi

ctest --test-dir build --output-on-failure
scripts/fuzz.sh 60
scripts/sanitize.sh
