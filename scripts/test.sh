#!/usr/bin/env bash
# Sets up what is missing, builds, and runs the whole test suite. The window tests need an
# X server: without a display, a private Xvfb is started for the run and stopped after it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh --tests

export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
if [[ -z "${DISPLAY:-}" ]]; then
    exec {displayfd}<> <(:)
    Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
    read -r -t 10 -u "$displayfd" display_number
    export DISPLAY=":$display_number"
fi

ctest --test-dir build --output-on-failure
