# Sourced by the wrappers that run a program in a private Wayland session (with-sway.sh,
# with-weston.sh). Makes the session's home with its 0700 runtime folder ($home, $runtime),
# owned by the session's user (see ../support/server-user.sh), and stops the compositor whose id the
# wrapper puts in $compositor_pid, then removes the home, when the wrapper exits.
# run_in_session SOCKET PROGRAM [ARGUMENTS...]: runs the program with WAYLAND_DISPLAY (the
# socket's absolute path) and WAYLAND_SESSION_HOME set, and exits with its status.
source "$(dirname "${BASH_SOURCE[0]}")/../support/server-user.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../support/wait-until.sh"

home="$(mktemp -d)"
compositor_pid=
stop_session() {
    if [[ -n "$compositor_pid" ]]; then
        kill "$compositor_pid" 2>/dev/null || true
        wait_until 250 0.02 process_ended "$compositor_pid" || true
        kill -KILL "$compositor_pid" 2>/dev/null || true
        wait "$compositor_pid" 2>/dev/null || true
    fi
    rm -rf "$home"
}
trap stop_session EXIT
trap 'exit 143' TERM INT

runtime="$home/runtime"
mkdir -m 700 "$runtime"

run_in_session() {
    export WAYLAND_DISPLAY="$1"
    export WAYLAND_SESSION_HOME="$home"
    shift
    local status=0
    "$@" || status=$?
    exit "$status"
}
