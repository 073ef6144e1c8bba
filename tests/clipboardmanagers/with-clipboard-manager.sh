#!/usr/bin/env bash
# Runs a program beside a clipboard manager that keeps a history of what is copied, on the
# current X display (scripts/test.sh starts one), with a home, runtime folder and session
# bus of its own. Run as root, the manager runs as the home's user (server-user.sh).
# Usage: with-clipboard-manager.sh MANAGER KANABELL PROGRAM [ARGUMENTS...]
#   MANAGER   copyq or gpaste
#   KANABELL  the program to run in the manager's session, as its user: a copy of it runs there
#             with the session's bus, as it would on the desktop
# The program gets, in its environment:
#   CLIPBOARD_MANAGER          the manager's name
#   CLIPBOARD_MANAGER_SESSION  a program that runs the copy of KANABELL in that session, with the
#                              arguments it is given
#   CLIPBOARD_MANAGER_HISTORY  a program that prints the manager's whole history
#   CLIPBOARD_MANAGER_FILES    the folders where the manager keeps its history on disk, separated
#                              by colons
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/server-user.sh"
source "$here/../support/wait-until.sh"

if (($# < 3)); then
    sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
    exit 64
fi
manager="$1"
kanabell="$2"
shift 2
case "$manager" in
copyq | gpaste) ;;
*) echo "with-clipboard-manager: no such manager: $manager" >&2; exit 64 ;;
esac

home="$(mktemp -d)"
bus_pid=
manager_pid=
stop() {
    local pid
    for pid in "$manager_pid" "$bus_pid"; do
        [[ -n "$pid" ]] || continue
        kill "$pid" 2>/dev/null || true
        wait_until 250 0.02 process_ended "$pid" || kill -KILL "$pid" 2>/dev/null || true
    done
    rm -rf "$home"
}
trap stop EXIT
trap 'exit 143' TERM INT

if [[ -z "${DISPLAY:-}" ]]; then
    echo "with-clipboard-manager: needs an X server in DISPLAY (scripts/test.sh starts one)" >&2
    exit 1
fi
unset WAYLAND_DISPLAY

mkdir -p "$home/config" "$home/data" "$home/cache" "$home/bin"
mkdir -m 700 "$home/runtime"
cp "$kanabell" "$home/bin/kanabell"
use_home_as_its_user "$home"

# Everything the manager and its command-line clients see: nothing of the caller's desktop.
session=(env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/config"
    XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime"
    DISPLAY="$DISPLAY" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory)

bus=$("${run_as[@]}" "${session[@]}" dbus-daemon --session --fork --print-address=1 \
    --print-pid=1) || did_not_start dbus-daemon /dev/null
bus_pid=$(sed -n 2p <<<"$bus")
session+=(DBUS_SESSION_BUS_ADDRESS="$(sed -n 1p <<<"$bus")")

# session_command FILE COMMAND...: writes FILE, a program that runs COMMAND (with the arguments it
# is given) as the manager's user in its session, its input empty: gpaste-client adds what it
# reads from a pipe to the history. A sanitizer build keeps its options there.
session_command() {
    local file="$1" variable
    shift
    {
        echo '#!/bin/sh'
        printf 'exec'
        printf ' %q' "${run_as[@]}" "${session[@]}"
        for variable in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
            [[ -z "${!variable:-}" ]] || printf ' %q' "$variable=${!variable}"
        done
        printf ' %q' "$@"
        echo ' "$@" </dev/null'
    } >"$file"
    chmod 755 "$file"
}

history="$home/history"
case "$manager" in
copyq)
    "${run_as[@]}" "${session[@]}" copyq >"$home/manager.log" 2>&1 &
    # The client asks the running server; each item's text, one item after the other.
    history_command=(copyq eval -- 'for (var i = 0; i < size(); i += 1) print(str(read(i)) + "\n")')
    files="$home/config/copyq"
    # Ready once its clipboard monitor, a process of its own started after the server, runs.
    ready() {
        [[ "$("${run_as[@]}" "${session[@]}" copyq eval -- 'monitoring()' 2>/dev/null)" == true ]]
    }
    ;;
gpaste)
    "${run_as[@]}" "${session[@]}" /usr/libexec/gpaste/gpaste-daemon >"$home/manager.log" 2>&1 &
    history_command=(gpaste-client history --raw)
    files="$home/data/gpaste"
    ready() {
        "${run_as[@]}" "${session[@]}" gdbus call --session --dest org.freedesktop.DBus \
            --object-path /org/freedesktop/DBus --method org.freedesktop.DBus.NameHasOwner \
            org.gnome.GPaste 2>/dev/null | grep -q true
    }
    ;;
esac
manager_pid=$!
starting() { ready || { process_ended "$manager_pid" && did_not_start "$manager" "$home/manager.log"; false; }; }
wait_until 300 0.1 starting || did_not_start "$manager" "$home/manager.log"

# The history as the manager's own client prints it.
session_command "$history" "${history_command[@]}"

# Ready to record once it has recorded a copy: a manager that answers its client may not watch
# the clipboard yet, and CopyQ misses a change made right after its monitor started. Each try is
# a new copy, served by xclip in the background until the next.
xclip_pid=
recorded_copy() { "$history" 2>/dev/null | grep -q "with-clipboard-manager: ready $try"; }
for ((try = 0; try < 30; try++)); do
    printf 'with-clipboard-manager: ready %s' "$try" |
        "${run_as[@]}" "${session[@]}" xclip -selection clipboard -quiet >/dev/null 2>&1 &
    xclip_pid=$!
    wait_until 10 0.1 recorded_copy && break
    kill "$xclip_pid" 2>/dev/null || true
done
kill "$xclip_pid" 2>/dev/null || true
recorded_copy || did_not_start "$manager" "$home/manager.log"

# The program in the session, as its user.
in_session="$home/in-session"
session_command "$in_session" "$home/bin/kanabell"

export CLIPBOARD_MANAGER="$manager"
export CLIPBOARD_MANAGER_SESSION="$in_session"
export CLIPBOARD_MANAGER_HISTORY="$history"
export CLIPBOARD_MANAGER_FILES="$files"
status=0
"$@" || status=$?
exit "$status"
