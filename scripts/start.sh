#!/usr/bin/env bash
# Sets up what is missing, builds, and starts the Kanabell window.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "kanabell: no display (DISPLAY and WAYLAND_DISPLAY are unset): run this from a desktop session, or start one with 'Xvfb :1 & export DISPLAY=:1'." >&2
    exit 1
fi
scripts/setup.sh
exec build/bin/kanabell
