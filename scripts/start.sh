#!/usr/bin/env bash
# Sets up what is missing, builds, and starts the Kanabell window in the folder this command
# was run from (where the window saves its lists).
# Usage: scripts/start.sh
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    cat >&2 <<'MESSAGE'
kanabell: no display (DISPLAY and WAYLAND_DISPLAY are unset). Kanabell is a desktop window:
run this command from a terminal in your desktop session. Over SSH, connect with 'ssh -X'
(this machine needs the xauth package) so that the window shows on your own screen.
MESSAGE
    exit 1
fi
"$top/scripts/dev/setup.sh"
echo "Starting Kanabell..."
exec "$top/build/bin/kanabell"
