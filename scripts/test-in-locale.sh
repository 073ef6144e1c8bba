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

# glibc compares character set names in lower case without punctuation (eucJP = EUC-JP).
normalized() { tr -d -c '[:alnum:]' <<<"$1" | tr '[:upper:]' '[:lower:]'; }

locales=""
trap '[[ -z "$locales" ]] || rm -rf "$locales"' EXIT
if [[ -n "$(LC_ALL="$name" locale 2>&1 >/dev/null)" ]]; then
    language="${name%%.*}"
    rest="${name#*.}"
    codeset="${rest%%@*}"
    modifier=""
    [[ "$rest" != *@* ]] || modifier="@${rest#*@}"
    # The character map by the name glibc's list of supported locales gives it.
    charmap=""
    while read -r supported map; do
        if [[ "${supported%%.*}" == "$language" && "$supported" == *.* &&
            "$(normalized "${supported#*.}")" == "$(normalized "$codeset$modifier")" ]]; then
            charmap="$map"
            break
        fi
    done </usr/share/i18n/SUPPORTED
    if [[ -z "$charmap" ]]; then
        echo "test-in-locale: $name is not a locale glibc supports (/usr/share/i18n/SUPPORTED)" >&2
        exit 1
    fi
    locales="$(mktemp -d)"
    # The tests' unprivileged helpers read it too.
    chmod 755 "$locales"
    echo "test-in-locale: generating $name ($charmap) in $locales"
    localedef --no-warnings=ascii -i "$language$modifier" -f "$charmap" \
        "$locales/$language.$(normalized "$codeset")$modifier"
    # The system's own locales (C.UTF-8) stay in reach.
    export LOCPATH="$locales:/usr/lib/locale"
    if [[ -n "$(LC_ALL="$name" locale 2>&1 >/dev/null)" ]]; then
        echo "test-in-locale: $name was generated but cannot be set" >&2
        exit 1
    fi
fi

echo "test-in-locale: the suite under LANG=LC_ALL=$name"
LANG="$name" LC_ALL="$name" scripts/test.sh --suite-only
