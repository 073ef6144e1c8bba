#!/usr/bin/env bash
# Starts Orca in the GNOME session of with-gnome.sh, ending the one this script started last,
# and returns once the new one has spoken: it listens to the accessibility bus from then on.
# Run as the session's user, with DISPLAY and XAUTHORITY of the shell's Xwayland (Orca wants an
# X display even on Wayland), GNOME_SESSION_HOME (where its process id is kept) and
# GNOME_SESSION_ORCA_LOG (its debug log, appended to).
# Orca writes its debug log line by line only to a terminal, so it is given one whose output is
# the log.
set -euo pipefail
source "$(dirname "$0")/wait-until.sh"

log="$GNOME_SESSION_ORCA_LOG"
pid_file="$GNOME_SESSION_HOME/orca.pid"

# Orca refuses to start while another process of its user is named orca, so the one ended
# here is waited for itself, not only its terminal, which can end first.
if [[ -f "$pid_file" ]]; then
    terminal="$(cat "$pid_file")"
    read -r -a screen_readers <<<"$(pgrep -P "$terminal" | tr '\n' ' ')"
    kill -TERM "${screen_readers[@]}" 2>/dev/null || true
    for pid in "${screen_readers[@]}" "$terminal"; do
        wait_until 100 0.1 process_ended "$pid" || kill -KILL "$pid" 2>/dev/null || true
    done
fi

spoken_before="$(stat -c %s "$log" 2>/dev/null || echo 0)"
setsid script --quiet --flush --append --command "exec orca --debug-file /dev/tty" "$log" \
    </dev/null >/dev/null 2>&1 &
terminal=$!
echo "$terminal" >"$pid_file"

said_since_start() {
    tail -c +"$((spoken_before + 1))" "$log" 2>/dev/null
}
give_up() {
    echo "Orca did not start:" >&2
    said_since_start | tail -n 40 >&2
    exit 1
}
orca_ready() {
    process_ended "$terminal" && give_up
    said_since_start | grep -q "SPEECH OUTPUT"
}
wait_until 600 0.1 orca_ready || give_up
