#!/usr/bin/env bash
# Runs a program inside a private Wayland session whose compositor draws no title bars, so that
# the toolkit decorates the windows itself, as on GNOME: Weston with its X11 backend, inside the
# X server of DISPLAY (the suite's Xvfb), whose pointer and keyboard it uses as its seat. The
# program gets WAYLAND_DISPLAY (the socket's absolute path), WESTON_X_WINDOW (the X window
# that shows Weston's screen, where clicks and keys go) and WAYLAND_SESSION_HOME (a home and
# runtime folder for the programs it starts in the session, owned by the session's user).
# Run as root, the session belongs to nobody, as with-sway.sh does it.
# Usage: with-weston.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
[[ -n "${DISPLAY:-}" ]] || { echo "with-weston.sh: needs an X server in DISPLAY" >&2; exit 1; }
source "$(dirname "$0")/session.sh"

# No screen lock, no panel, a plain black background and no animations: the test finds
# windows by their colours. No key repeat: on a loaded machine a typed key's release can come
# late enough for the program to repeat the key ("kanabelll"). No on-screen keyboard either:
# Weston's own pops up over the screen when a text field takes the focus, and takes the clicks
# meant for the window (an empty path starts none).
cat >"$home/weston.ini" <<'INI'
[core]
idle-time=0
[keyboard]
repeat-rate=0
[input-method]
path=
[shell]
locking=false
panel-position=none
background-color=0xff000000
animation=none
startup-animation=none
close-animation=none
focus-animation=none
INI

use_home_as_its_user "$home"

# Ready once its shell runs: the output's X window exists before that, and windows that come
# earlier are not placed. Weston logs its output's window; its title names it as well. Also
# true once Weston has ended: not worth waiting for then.
window=
weston_ready_or_ended() {
    window=$(sed -n 's/.*x11 output .*, window id \([0-9]*\).*/\1/p' "$home/weston.log" | head -n 1)
    [[ -n "$window" ]] ||
        window=$(xdotool search --name '^Weston Compositor' 2>/dev/null | head -n 1 || true)
    [[ -n "$window" && -S "$runtime/wayland-test" ]] &&
        grep -q "weston-desktop-shell" "$home/weston.log" && return 0
    process_ended "$compositor_pid"
}
# Weston 10 now and then fails to set up its X11 backend on a busy machine ("failed to create
# compositor backend", nothing more): it is started again, a few times at most.
for attempt in 1 2 3; do
    env -u WAYLAND_DISPLAY HOME="$home" XDG_RUNTIME_DIR="$runtime" "${run_as[@]}" \
        weston --backend=x11-backend.so --socket=wayland-test --width=1024 --height=768 \
        --config="$home/weston.ini" >"$home/weston.log" 2>&1 &
    compositor_pid=$!
    wait_until 500 0.02 weston_ready_or_ended || did_not_start weston "$home/weston.log"
    process_ended "$compositor_pid" || break
    ((attempt < 3)) || did_not_start weston "$home/weston.log"
    echo "with-weston.sh: weston ended at its start ($(tail -n 1 "$home/weston.log")); again" >&2
    wait "$compositor_pid" 2>/dev/null || true
    compositor_pid=
    rm -f "$runtime"/wayland-test*
done

# Weston's X11 backend moves its pointer by how far the X pointer moved since it entered the
# window. A pointer already inside when Weston starts never entered, and every click lands off
# by where it stood: it is taken outside the window, so that the first click enters afresh.
eval "$(xdotool getwindowgeometry --shell "$window")"
read -r screen_width screen_height < <(xdotool getdisplaygeometry)
if ((WIDTH >= screen_width)); then
    echo "with-weston.sh: Weston's screen fills the X screen" >&2
    exit 1
fi
xdotool mousemove --sync $((screen_width - 1)) $((screen_height - 1))

export WESTON_X_WINDOW="$window"
run_in_session "$runtime/wayland-test" "$@"
