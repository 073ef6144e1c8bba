#!/usr/bin/env bash
# Runs a program inside a private headless Wayland session: sway with no real input devices and
# software rendering, on a socket of its own. The program gets WAYLAND_DISPLAY (the socket's
# absolute path), SWAYSOCK (sway's control socket) and WAYLAND_SESSION_HOME (a home and
# runtime folder for the programs it starts in the session, owned by the session's user).
# Run as root, the session belongs to nobody: sway refuses to run as root.
# Usage: with-sway.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
source "$(dirname "$0")/session.sh"

cat >"$home/sway.config" <<'EOF'
output HEADLESS-1 resolution 1280x1024
xwayland disable
EOF

use_home_as_its_user "$home"

# sway takes the control socket's path from SWAYSOCK when nothing is there yet.
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_RUNTIME_DIR="$runtime" \
    SWAYSOCK="$runtime/sway.sock" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_RENDERER=pixman "${run_as[@]}" sway -c "$home/sway.config" >"$home/sway.log" 2>&1 &
compositor_pid=$!

# Ready once it answers on its control socket: its sockets exist before its main loop runs,
# and until then it does not even hear a request to stop. A sway that has ended is not waited
# for.
display=
sway_ready() {
    for socket in "$runtime"/wayland-*; do
        [[ -S "$socket" ]] && display="$socket"
    done
    [[ -n "$display" ]] && swaymsg -s "$runtime/sway.sock" -t get_version >/dev/null 2>&1 &&
        return 0
    process_ended "$compositor_pid" && did_not_start sway "$home/sway.log"
    return 1
}
wait_until 500 0.02 sway_ready || did_not_start sway "$home/sway.log"

export SWAYSOCK="$runtime/sway.sock"
run_in_session "$display" "$@"
