#!/usr/bin/env bash
# Checks the README's start command as a new user meets it, meant for a fresh Debian root
# (scripts/in-fresh-debian.sh scripts/ci/check-start.sh): without a display it must refuse with
# advice; with one (a private Xvfb that this check brings) it must install and build what is
# missing, show the Kanabell window, and end with status 0 when the window is closed from its
# File menu. Prints how many packages the start command needed and the disk it took.
# Usage: scripts/ci/check-start.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/retry.sh
window_bound=2400 # seconds: the first run installs and builds

say() { echo "check-start: $*"; }
fail() { echo "check-start: FAILED: $*" >&2; exit 1; }
disk_mb() { du -sxm / 2>/dev/null | cut -f1; }

if output=$(env -u DISPLAY -u WAYLAND_DISPLAY scripts/start.sh 2>&1); then
    fail "the start command ran without a display"
fi
say "without a display: $output"

# What the start command will install here, counted before this check adds its own tools.
packages=()
mapfile -t packages < <(grep -v -e '^#' -e '^$' scripts/packages/window.txt)
apt_retry update -qq
needed=$(apt-get -s install --no-install-recommends "${packages[@]}" | grep -c '^Inst ' || true)
say "the start command needs $needed packages on this root"

scripts/packages/install.sh start-check
# What a desktop session provides besides the display.
XDG_RUNTIME_DIR="$(mktemp -d)"
export XDG_RUNTIME_DIR
source scripts/lib/private-xvfb.sh
start_private_xvfb 1280x1024
program_pid=""
stop_all() {
    [[ -n "$program_pid" ]] && kill "$program_pid" 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$XDG_RUNTIME_DIR"
}
trap stop_all EXIT

disk_before=$(disk_mb)
started=$SECONDS
scripts/start.sh &
program_pid=$!

# start.sh ends in the program itself (exec), so the window belongs to the same process.
window=""
while [[ -z "$window" ]]; do
    kill -0 "$program_pid" 2>/dev/null || { wait "$program_pid" && status=0 || status=$?; \
        program_pid=""; fail "the start command ended with status $status before a window showed"; }
    ((SECONDS - started < window_bound)) || fail "no window after $window_bound s"
    window=$(xdotool search --onlyvisible --pid "$program_pid" --name '^Kanabell$' 2>/dev/null |
        head -n 1 || true)
    [[ -n "$window" ]] || sleep 1
done
say "the window showed $((SECONDS - started)) s after the start command began"
say "disk taken by the first start: $(($(disk_mb) - disk_before)) MB (build/ $(du -sm build | cut -f1) MB)"

# Closed as a person would: File, then Exit, each once the window is ready for it.
xdotool windowfocus --sync "$window"
menu_open() { (($(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | wc -l) > 1)); }
tries=0
until menu_open; do
    ((tries < 50)) || fail "the File menu did not open"
    ((tries % 10)) || xdotool key alt+f
    tries=$((tries + 1))
    sleep 0.2
done
xdotool key x
for ((try = 0; try < 300; try++)); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "the window was closed from its menu but the program runs on"
status=0
wait "$program_pid" || status=$?
program_pid=""
((status == 0)) || fail "the program ended with status $status"
say "closed from the File menu, exit status 0"
