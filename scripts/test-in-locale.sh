#!/usr/bin/env bash
# Runs the test suite (scripts/test.sh --suite-only) in the given locale, as a user of that
# locale would start it: LANG and LC_ALL set to it. A locale the system lacks (a new machine has
# only C and C.UTF-8) is generated from glibc's sources into a private folder found through
# LOCPATH: no root needed and nothing changed on the machine.
# Usage: scripts/test-in-locale.sh LOCALE   (for example ja_JP.UTF-8, ja_JP.eucJP, en_US.UTF-8)
set -euo pipefail
cd "$(dirname "$0")/.."
if (($# != 1)) || [[ "$1" != *.* ]]; then
    echo "usage: scripts/test-in-locale.sh LOCALE   (LANGUAGE_TERRITORY.CODESET: ja_JP.UTF-8)" >&2
    exit 64
fi
name="$1"

# localedef and the locale sources (/usr/share/i18n), with what the tests need.
scripts/packages/install.sh tests

source scripts/lib/private-locale.sh
trap '[[ -z "$private_locale_dir" ]] || rm -rf "$private_locale_dir"' EXIT
private_locale "$name" || { echo "test-in-locale: could not set $name" >&2; exit 1; }

echo "test-in-locale: the suite under LANG=LC_ALL=$name"
LANG="$name" LC_ALL="$name" scripts/test.sh --suite-only
