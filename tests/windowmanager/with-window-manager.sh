#!/usr/bin/env bash
# Runs a program on a private X server whose window manager (Openbox) frames every window with
# a title bar and borders, as X11 desktops do. The suite's own X server has no window manager,
# and the other window tests rely on that.
# Usage: with-window-manager.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
source "$(dirname "$0")/../support/wait-until.sh"

scratch=$(mktemp -d)
xvfb_pid=
manager_pid=
stop() {
    [[ -z "$manager_pid" ]] || kill "$manager_pid" 2>/dev/null || true
    [[ -z "$xvfb_pid" ]] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap stop EXIT

exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 30 -u "$displayfd" number || did_not_start Xvfb "$scratch/xvfb.log"
export DISPLAY=":$number"
unset WAYLAND_DISPLAY

# Its settings and caches in the scratch folder, never the user's.
HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache" \
    openbox >"$scratch/openbox.log" 2>&1 &
manager_pid=$!
# Ready once it announces itself on the root window; also true once it has ended.
managing() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
        process_ended "$manager_pid"
}
wait_until 300 0.1 managing || did_not_start openbox "$scratch/openbox.log"
process_ended "$manager_pid" && did_not_start openbox "$scratch/openbox.log"

status=0
"$@" || status=$?
exit "$status"
