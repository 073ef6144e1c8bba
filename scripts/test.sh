#!/usr/bin/env bash
# Sets up what is missing, builds, and runs the whole test suite; then fuzzes the converter and
# the command line's stream for a bounded time, and runs the suite once more under
# AddressSanitizer and UndefinedBehaviorSanitizer (build-asan). The window tests need an X
# server: without a display, a private Xvfb is started for the run and stopped after it.
# Usage: scripts/test.sh [--suite-only]   (--suite-only: the suite alone, no fuzzing or sanitizers)
set -euo pipefail
cd "$(dirname "$0")/.."
suite_only=false
if [[ "${1:-}" == "--suite-only" ]]; then
    suite_only=true
elif (($#)); then
    echo "usage: scripts/test.sh [--suite-only]" >&2
    exit 64
fi

# Each part's time, in the form of CI's summary.
timed() {
    local started=$SECONDS
    "$@"
    echo "step $*: $((SECONDS - started)) s"
}

timed scripts/dev/setup.sh --tests

export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
if [[ -z "${DISPLAY:-}" ]]; then
    source scripts/lib/private-xvfb.sh
    start_private_xvfb 1280x1024
fi

timed ctest --test-dir build --output-on-failure
if ! $suite_only; then
    timed scripts/dev/fuzz.sh 60
    timed scripts/dev/sanitize.sh
fi
