#!/usr/bin/env bash
# Writes FOLDER/SHA256SUMS for the named files of that folder, in `sha256sum -c` form, sorted
# by name. The packaging scripts run it as their last step, once nothing more changes the files.
# Usage: scripts/lib/write-sums.sh FOLDER FILE...   (FILE: a name inside FOLDER)
set -euo pipefail
if (($# < 2)); then
    echo "usage: scripts/lib/write-sums.sh FOLDER FILE..." >&2
    exit 64
fi
cd "$1"
shift
printf '%s\n' "$@" | LC_ALL=C sort | xargs -d '\n' sha256sum -- >SHA256SUMS.new
mv SHA256SUMS.new SHA256SUMS
sed 's|^|    |' SHA256SUMS
