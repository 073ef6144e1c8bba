# Sourced by the test wrappers that wait for a server of their own to start or to end.

# wait_until TRIES PAUSE COMMAND...: runs COMMAND until it succeeds, at most TRIES times with
# PAUSE seconds after each, and once more at the end; fails if it never succeeded.
wait_until() {
    local tries="$1" pause="$2" try
    shift 2
    for ((try = 0; try < tries; try++)); do
        "$@" && return 0
        sleep "$pause"
    done
    "$@"
}

# did_not_start SERVER LOG: says so with the server's log, and ends the wrapper with status 1.
did_not_start() {
    echo "$1 did not start:" >&2
    cat "$2" >&2
    exit 1
}

# process_ended PID: whether the process has ended.
process_ended() {
    ! kill -0 "$1" 2>/dev/null
}
