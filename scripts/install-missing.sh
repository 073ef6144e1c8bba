#!/usr/bin/env bash
# Installs those of the given Debian packages that are not installed yet, with apt's progress
# shown. As root it runs apt-get itself; otherwise through sudo where there is one; without
# either it names the missing packages and the command to run as root, and fails.
# Usage: scripts/install-missing.sh PACKAGE...
set -euo pipefail

missing=()
for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
        missing+=("$package")
    fi
done
((${#missing[@]})) || exit 0

as_root=()
if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null; then
        cat >&2 <<MESSAGE
Kanabell needs ${#missing[@]} Debian packages that are not installed:
  ${missing[*]}
Install them as root (for example after 'su -'), then run this command again:
  apt-get update && apt-get install --no-install-recommends ${missing[*]}
MESSAGE
        exit 1
    fi
    as_root=(sudo)
fi

echo "Installing ${#missing[@]} missing packages (apt adds what they need): ${missing[*]}"
# Waits for another apt run (a second script, an unattended upgrade) instead of failing at
# once; a download that fails is tried again, and then the whole step a few times.
apt=(apt-get -o DPkg::Lock::Timeout=900 -o Acquire::Retries=3)
attempts=3
try() {
    local step="$1" attempt
    shift
    for ((attempt = 1; attempt <= attempts; attempt++)); do
        "$@" && return 0
        echo "apt-get $step failed (attempt $attempt of $attempts)" >&2
        ((attempt == attempts)) || sleep 15
    done
    echo "Could not install the packages: apt-get $step failed $attempts times." >&2
    exit 1
}
try update "${as_root[@]}" "${apt[@]}" update
try install "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y \
    --no-install-recommends "${missing[@]}"
