# What the launchers of whole desktop sessions (GNOME, KDE Plasma) share: one session of a kind
# at a time, machine-wide; a private /tmp/.X11-unix for Xwayland; and ending every process a
# session started, with what those started in turn and what left its tree. Source it after
# wait-until.sh.

# Runs the calling script again under a lock in /dev/shm, once: fresh roots side by side (CI's
# lanes) share the process table, X's abstract sockets and /dev/shm, and two sessions there get
# in each other's way. The lock's holder keeps it until the script has ended, whatever the
# session's processes do.
# Usage: run_alone LOCK_NAME FLAG_VARIABLE "$0" "$@"
run_alone() {
    local lock="$1" flag="$2"
    shift 2
    [[ -n "${!flag:-}" ]] && return 0
    exec env "$flag=1" flock --close --wait 900 "/dev/shm/$lock" "$@"
}

# Xwayland wants /tmp/.X11-unix world-writable with the sticky bit; a server started earlier by
# another user may have made it otherwise. Run as root, the script runs again with a private one
# (the sockets' abstract names, which clients use, stay shared, so display numbers cannot
# clash). Inside a chroot the root is no mount point, so no mount namespace can be made
# private: the shared folder is given the owner and mode every X server expects of it instead.
# Usage: with_own_x11_folder FLAG_VARIABLE "$0" "$@"
with_own_x11_folder() {
    local flag="$1"
    shift
    [[ $(id -u) -eq 0 && -z "${!flag:-}" ]] || return 0
    mkdir -p /tmp/.X11-unix
    if unshare --mount --propagation private true 2>/dev/null; then
        exec env "$flag=1" unshare --mount --propagation private /bin/sh -c \
            'mount -t tmpfs -o mode=1777,size=1m tmpfs /tmp/.X11-unix && exec "$0" "$@"' "$@"
    fi
    chown root:root /tmp/.X11-unix
    chmod 1777 /tmp/.X11-unix
}

# The ids of every process below the given ones, nearest first.
descendants() {
    local parents=("$@") children all=()
    while ((${#parents[@]})); do
        children="$(ps -o pid= --ppid "$(IFS=,; echo "${parents[*]}")" || true)"
        read -r -a parents <<<"$(echo $children)"
        all+=("${parents[@]}")
    done
    echo "${all[@]}"
}

# Ends the given processes (started by the script) and what they started, what they started
# first; each is waited for, and killed where it does not end.
end_started() {
    (($#)) || return 0
    local helpers=() pid
    read -r -a helpers <<<"$(descendants "$@")"
    for pid in "${helpers[@]}" "$@"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "$@"; do
        wait_until 250 0.02 process_ended "$pid" || kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    for pid in "${helpers[@]}"; do
        wait_until 100 0.02 process_ended "$pid" || kill -KILL "$pid" 2>/dev/null || true
    done
}

# Ends what left the session's tree on its own (Mozc's server starts as a daemon; KDE's
# libraries start helpers detached), known by the session's runtime folder in its environment,
# which no other process has. Not the launcher's own shells, which have it too.
# Usage: end_leftovers RUNTIME_FOLDER
end_leftovers() {
    local runtime="$1" environ pid
    for environ in /proc/[0-9]*/environ; do
        tr '\0' '\n' <"$environ" 2>/dev/null | grep -qxF "XDG_RUNTIME_DIR=$runtime" || continue
        pid="${environ#/proc/}"
        pid="${pid%/environ}"
        [[ "$pid" != "$$" && "$pid" != "$BASHPID" ]] || continue
        kill "$pid" 2>/dev/null || true
        wait_until 100 0.02 process_ended "$pid" || kill -KILL "$pid" 2>/dev/null || true
    done
}
