# Sourced by the scripts that download from Debian's archive. A download can fail once and work
# a minute later, so a step is tried a few times before the script gives up, and every failure
# says which step failed.
# retry STEP COMMAND...: runs COMMAND up to 3 times, 30 s apart; when the last attempt fails
# too, the script exits with status 1.
# apt_retry COMMAND ARG...: runs 'apt-get COMMAND ARG...' that way, without questions and as
# root (through sudo when not root). It waits for another apt run (a second script, an
# unattended upgrade) instead of failing at once, and apt itself tries a failed download again.
retry_attempts=3
retry_pause=30 # seconds

retry() {
    local step="$1" attempt
    shift
    for ((attempt = 1; attempt <= retry_attempts; attempt++)); do
        "$@" && return 0
        echo "$step failed (attempt $attempt of $retry_attempts)" >&2
        ((attempt == retry_attempts)) || sleep "$retry_pause"
    done
    echo "${0##*/}: $step failed $retry_attempts times; giving up." >&2
    exit 1
}

apt_retry() {
    local as_root=()
    [[ $(id -u) -eq 0 ]] || as_root=(sudo)
    retry "apt-get $1" "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get -o DPkg::Lock::Timeout=900 -o Acquire::Retries=3 "$@"
}
