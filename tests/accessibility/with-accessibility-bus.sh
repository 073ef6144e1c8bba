#!/usr/bin/env bash
# Runs a test program with a real AT-SPI accessibility bus, as a screen reader finds it: the
# bus launcher on the session bus (run this inside tests/inputmethod/with-session-bus.sh for a
# private one), the accessibility bus and its registry started by the launcher. Everything
# started is stopped by its process id, the launcher's children first.
# Usage: with-accessibility-bus.sh PROGRAM [ARGUMENTS...]
set -euo pipefail

launcher=/usr/libexec/at-spi-bus-launcher
[[ -x "$launcher" ]] || { echo "$launcher is missing (package at-spi2-core)" >&2; exit 1; }
[[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]] || { echo "no session bus" >&2; exit 1; }

launcher_pid=
cleanup() {
    [[ -n "$launcher_pid" ]] || return 0
    # The accessibility bus's daemon and registry, then the launcher itself.
    local children
    children="$(ps -o pid= --ppid "$launcher_pid" || true)"
    for child in $children; do
        local grandchildren
        grandchildren="$(ps -o pid= --ppid "$child" || true)"
        # shellcheck disable=SC2086
        kill $grandchildren "$child" 2>/dev/null || true
    done
    kill "$launcher_pid" 2>/dev/null || true
    wait "$launcher_pid" 2>/dev/null || true
}
trap cleanup EXIT

"$launcher" --launch-immediately &
launcher_pid=$!
address=
for _ in $(seq 500); do
    address="$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' ')" && [[ -n "$address" ]] && break
    sleep 0.02
done
[[ -n "$address" ]] || { echo "the accessibility bus did not start" >&2; exit 1; }

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
status=0
"$@" || status=$?
exit "$status"
