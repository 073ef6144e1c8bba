#!/usr/bin/env bash
# Installs those of the given Debian packages that are not installed yet, with apt's progress
# shown. As root it runs apt-get itself; otherwise through sudo where there is one; without
# either it names the missing packages and the command to run as root, and fails.
# Usage: scripts/lib/install-missing.sh PACKAGE...
set -euo pipefail
source "$(dirname "$0")/retry.sh"

missing=()
for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
        missing+=("$package")
    fi
done
((${#missing[@]})) || exit 0

if [[ $(id -u) -ne 0 ]] && ! command -v sudo >/dev/null; then
    cat >&2 <<MESSAGE
Kanabell needs ${#missing[@]} Debian packages that are not installed:
  ${missing[*]}
Install them as root (for example after 'su -'), then run this command again:
  apt-get update && apt-get install --no-install-recommends ${missing[*]}
MESSAGE
    exit 1
fi

echo "Installing ${#missing[@]} missing packages (apt adds what they need): ${missing[*]}"
apt_retry update
apt_retry install -y --no-install-recommends "${missing[@]}"
