#!/usr/bin/env bash
# Runs a test program next to a private IBus daemon (with Mozc), both as the owner of a private
# home: ibus-daemon takes clients of its own user only, and mozc_server refuses root. Run as
# root, that user is nobody, and every argument that names a program is copied into the home so
# that nobody can run it wherever the build lives. The daemon starts before the program, as on a
# desktop, because Qt's IBus support looks for it when the program starts; the program finds it
# through IBUS_ADDRESS_FILE.
# Usage: with-ibus.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
source "$(dirname "$0")/../support/server-user.sh"
source "$(dirname "$0")/../support/wait-until.sh"

home="$(mktemp -d)"
run_as=()
daemon_pid=
cleanup() {
    if [[ -n "$daemon_pid" ]]; then
        # Mozc's server and renderer outlive the daemon: their ids are taken from its process
        # tree while it still stands.
        local helpers=() parents=("$daemon_pid") children
        while ((${#parents[@]})); do
            children="$(ps -o pid= --ppid "$(IFS=,; echo "${parents[*]}")" || true)"
            read -r -a parents <<<"$(echo $children)"
            helpers+=("${parents[@]}")
        done
        # Exit(false): the daemon and its engines end. Bounded: IBus 1.5.32 can leave it waiting.
        timeout 10 "${run_as[@]}" ibus exit >/dev/null 2>&1 || true
        wait_until 100 0.05 process_ended "$daemon_pid" || true
        kill "$daemon_pid" 2>/dev/null || true
        wait "$daemon_pid" 2>/dev/null || true
        for pid in "${helpers[@]}"; do
            kill "$pid" 2>/dev/null || true
        done
    fi
    rm -rf "$home"
}
trap cleanup EXIT

mkdir -p "$home"/{config,cache,data,runtime,bin}
chmod 700 "$home/runtime"
copy_programs_into "$home" "$@"
use_home_as_its_user "$home"

export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
    XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" GSETTINGS_BACKEND=memory
# The daemon needs no session bus, and must not announce itself on the caller's.
unset DBUS_SESSION_BUS_ADDRESS
# Never -r: that would replace a daemon already running for this user.
"${run_as[@]}" ibus-daemon --single --panel disable --emoji-extension disable \
    >"$home/daemon.log" 2>&1 </dev/null &
daemon_pid=$!
address_file=
address_file_found() {
    address_file="$(find "$home/config/ibus/bus" -type f 2>/dev/null | head -n 1 || true)"
    [[ -n "$address_file" ]]
}
wait_until 200 0.05 address_file_found || did_not_start ibus-daemon "$home/daemon.log"
export IBUS_ADDRESS_FILE="$address_file"

# In the home, so that the program runs where its user may look whatever the caller's folder.
cd "$home"
status=0
"${run_as[@]}" "${command[@]}" || status=$?
exit "$status"
