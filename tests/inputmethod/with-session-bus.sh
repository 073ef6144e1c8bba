#!/usr/bin/env bash
# Runs a test program with a private session bus and a home for the input method it starts
# (INPUT_METHOD_HOME). Run as root, both belong to nobody: mozc_server refuses to run as root
# and its client only talks to a server of the same user.
# Usage: with-session-bus.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/server-user.sh"
source "$here/../support/wait-until.sh"

home="$(mktemp -d)"
bus_pid=
cleanup() {
    if [[ -n "$bus_pid" ]]; then
        kill "$bus_pid" 2>/dev/null || true
        wait "$bus_pid" 2>/dev/null || true
    fi
    rm -rf "$home"
}
trap cleanup EXIT

# Copied, so that the input method's user can read them wherever the clone lives.
mkdir -p "$home/config/fcitx5" "$home/runtime"
cp "$here/session-bus.conf" "$home/session-bus.conf"
cp "$here/fcitx5-profile" "$home/config/fcitx5/profile"
chmod 700 "$home/runtime"

use_home_as_its_user "$home"

"${run_as[@]}" dbus-daemon --nofork --config-file="$home/session-bus.conf" \
    --address="unix:path=$home/bus" &
bus_pid=$!
wait_until 250 0.02 test -S "$home/bus" || { echo "the session bus did not start" >&2; exit 1; }

export DBUS_SESSION_BUS_ADDRESS="unix:path=$home/bus"
export INPUT_METHOD_HOME="$home"
status=0
"$@" || status=$?
exit "$status"
