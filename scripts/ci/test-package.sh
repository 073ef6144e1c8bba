#!/usr/bin/env bash
# The package from a fresh clone, as CI judges it: builds it and checks it with lintian in one
# freshly bootstrapped Debian root, then installs, runs and purges it in a second one that has
# nothing of the build. Needs root (scripts/in-fresh-debian.sh).
# Usage: scripts/ci/test-package.sh [--release bookworm|trixie] [--reproducible]
#   (bookworm by default; --reproducible builds it twice and compares the two first, with
#   scripts/check-reproducible.sh, and tests the package that was shown to be reproducible)
set -euo pipefail
cd "$(dirname "$0")/../.."
usage() {
    echo "usage: scripts/ci/test-package.sh [--release bookworm|trixie] [--reproducible]" >&2
    exit 64
}
release=bookworm
build='scripts/package.sh --output /share/deb'
while (($#)); do
    case "$1" in
    --release) (($# >= 2)) || usage; release="$2"; shift 2 ;;
    --reproducible) build='scripts/check-reproducible.sh --keep /share deb'; shift ;;
    *) usage ;;
    esac
done

share=$(mktemp -d)
trap 'rm -rf "$share"' EXIT

started=$SECONDS
scripts/in-fresh-debian.sh --release "$release" --share "$share" /bin/sh -c \
    "$build && scripts/ci/lint-package.sh /share/deb/kanabell_*.deb"
built=$SECONDS
debs=("$share"/deb/kanabell_*.deb)
((${#debs[@]} == 1)) || { echo "expected one package, found: ${debs[*]}" >&2; exit 1; }
deb=$(basename "${debs[0]}")
scripts/in-fresh-debian.sh --release "$release" --share "$share" \
    scripts/ci/check-package.sh "/share/deb/$deb"

echo "package $deb on $release: $(stat -c %s "${debs[0]}") bytes;" \
    "built and linted in $((built - started)) s, installed, run and purged in $((SECONDS - built)) s"
