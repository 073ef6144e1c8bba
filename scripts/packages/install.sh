#!/usr/bin/env bash
# Installs the missing packages of the named lists in this folder.
# Usage: scripts/packages/install.sh LIST...   (for example: window tests)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

packages=()
for list in "$@"; do
    mapfile -t -O "${#packages[@]}" packages < <(grep -v -e '^#' -e '^$' "$here/$list.txt")
done
"$here/../lib/install-missing.sh" "${packages[@]}"
