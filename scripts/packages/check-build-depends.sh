#!/usr/bin/env bash
# Checks that debian/control's Build-Depends and scripts/packages/package-build.txt name the
# same packages, so that the list installs exactly what dpkg-buildpackage asks for.
# debhelper-compat is provided by debhelper, and build-essential is implied by Debian policy.
# Usage: scripts/packages/check-build-depends.sh
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
control="$here/../../debian/control"
list="$here/package-build.txt"

# The field with its continuation lines, one dependency a line, without versions or
# architecture qualifiers.
from_control=$(awk '
    /^Build-Depends:/ { field = 1; sub(/^Build-Depends:/, ""); print; next }
    field && /^[ \t]/ { print; next }
    { field = 0 }
' "$control" | tr ',' '\n' | sed -e 's/[[(<].*//' -e 's/:.*//' -e 's/[[:space:]]//g' \
    -e 's/^debhelper-compat$/debhelper/' | grep -v '^$' | sort -u)
from_list=$( (grep -v -e '^#' -e '^$' "$list" | grep -vx 'build-essential') | sort -u)

if [[ "$from_control" != "$from_list" ]]; then
    echo "debian/control's Build-Depends and scripts/packages/package-build.txt differ" \
        "(< only in debian/control, > only in the list):" >&2
    diff <(echo "$from_control") <(echo "$from_list") | grep '^[<>]' >&2
    exit 1
fi
grep -qx 'build-essential' "$list" || {
    echo "scripts/packages/package-build.txt must name build-essential" >&2
    exit 1
}
echo "Build-Depends and package-build.txt agree"
