#!/usr/bin/env bash
# The package from a fresh clone, as CI judges it: builds it and checks it with lintian in one
# freshly bootstrapped Debian root, then installs, runs and purges it in a second one that has
# nothing of the build. Needs root (scripts/in-fresh-debian.sh).
# Usage: scripts/test-package.sh [--release bookworm|trixie]   (bookworm by default)
set -euo pipefail
cd "$(dirname "$0")/.."
release=bookworm
if (($#)); then
    [[ "$1" == --release && $# == 2 ]] || {
        echo "usage: scripts/test-package.sh [--release bookworm|trixie]" >&2
        exit 64
    }
    release="$2"
fi

share=$(mktemp -d)
trap 'rm -rf "$share"' EXIT

started=$SECONDS
scripts/in-fresh-debian.sh --release "$release" --share "$share" /bin/sh -c \
    'scripts/package.sh --output /share && scripts/lint-package.sh /share/kanabell_*.deb'
built=$SECONDS
debs=("$share"/kanabell_*.deb)
((${#debs[@]} == 1)) || { echo "expected one package, found: ${debs[*]}" >&2; exit 1; }
deb=$(basename "${debs[0]}")
scripts/in-fresh-debian.sh --release "$release" --share "$share" \
    scripts/check-package.sh "/share/$deb"

echo "package $deb on $release: $(stat -c %s "${debs[0]}") bytes;" \
    "built and linted in $((built - started)) s, installed, run and purged in $((SECONDS - built)) s"
