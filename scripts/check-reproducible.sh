#!/usr/bin/env bash
# Checks that the same commit gives the same bytes: builds the Debian package
# (scripts/package.sh) and the Windows zip and installer (scripts/package-windows.sh) twice from
# this checkout's current commit, with what differs between two builders changed between the
# two builds, and compares every file the builds hand out, SHA256SUMS included. On a
# difference diffoscope shows where, and the script fails.
#   first build:  a fresh clone in WORK/a/kanabell,          umask 022, TZ UTC,   C.UTF-8
#   second build: a fresh clone in WORK/b/one/two/kanabell,  umask 002, TZ JST-9, ja_JP.UTF-8,
#                 started at least a minute after the first, so that every clock differs
# Both Windows builds use the toolkit in the machine's cache (built first if it is not there).
# Installs what it needs.
# Usage: scripts/check-reproducible.sh [--keep DIR | --first DIR] [deb] [windows]
#                                      (both by default)
#   --keep DIR   when the two builds are the same, puts the first one's files in DIR/deb and
#                DIR/windows, for a test of the package that was shown to be reproducible
#   --first DIR  DIR already holds the first build's files of the one kind named, made from
#                this checkout with no changes to its tracked files (as scripts/windows/test-windows.sh
#                --window leaves them in build-windows-window/dist): only the second is built
set -euo pipefail
cd "$(dirname "$0")/.."
checkout=$PWD

usage() {
    echo "usage: scripts/check-reproducible.sh [--keep DIR | --first DIR] [deb] [windows]" >&2
    exit 64
}
keep=""
first=""
case "${1:-}" in
--keep)
    (($# >= 2)) || usage
    keep=$(realpath -m "$2")
    shift 2
    ;;
--first)
    (($# == 3)) || usage
    first=$(realpath -e "$2")
    shift 2
    ;;
esac
want_deb=false
want_windows=false
(($#)) || set -- deb windows
for what; do
    case "$what" in
    deb) want_deb=true ;;
    windows) want_windows=true ;;
    *) usage ;;
    esac
done

step() { echo "== check-reproducible: $1 (${SECONDS} s)"; }

scripts/packages/install.sh reproducible-check
commit=$(git rev-parse HEAD)
if [[ -n "$(git status --porcelain --untracked-files=no)" ]]; then
    if [[ -n "$first" ]]; then
        echo "check-reproducible: the files in $first may hold changes not committed to" \
            "$commit; build both instead (without --first)" >&2
        exit 1
    fi
    echo "check-reproducible: checks the commit $commit; changes not committed are left out"
fi

work=$(mktemp -d)
source scripts/lib/private-locale.sh
trap 'rm -rf "$work"; [[ -z "$private_locale_dir" ]] || rm -rf "$private_locale_dir"' EXIT
private_locale ja_JP.UTF-8

# build NAME FOLDER UMASK TZ LOCALE: a fresh clone of the commit in FOLDER, its packages in
# WORK/NAME.
build() {
    local name="$1" folder="$2" mask="$3" zone="$4" locale="$5" started=$SECONDS
    step "build $name in $folder (umask $mask, TZ $zone, $locale)"
    mkdir -p "$(dirname "$folder")" "$work/$name"
    git clone -q --shared --no-checkout "$checkout" "$folder"
    git -C "$folder" checkout -q --detach "$commit"
    (
        umask "$mask"
        export TZ="$zone" LANG="$locale" LC_ALL="$locale"
        cd "$folder"
        if $want_deb; then
            scripts/package.sh --output "$work/$name/deb"
        fi
        if $want_windows; then
            scripts/package-windows.sh --output "$work/$name/windows"
        fi
    )
    echo "build $name: $((SECONDS - started)) s"
}

# The files a build hands out: the packages and their sums, not the unpacked folder.
handed_out() { (cd "$1" && find . -maxdepth 1 -type f | LC_ALL=C sort); }
# copy_handed_out FROM TO: both absolute paths
copy_handed_out() {
    mkdir -p "$2"
    handed_out "$1" | (cd "$1" && xargs -r cp -p -t "$2")
}

# The second build starts at least a minute after the first one did (or, given, was written).
if [[ -n "$first" ]]; then
    kind=$($want_deb && echo deb || echo windows)
    step "first build: the files in $first"
    copy_handed_out "$first" "$work/first/$kind"
    first_time=$(find "$first" -maxdepth 1 -type f -printf '%T@\n' | sort -n | tail -1)
    first_time=${first_time%.*}
else
    first_time=$(date +%s)
    build first "$work/a/kanabell" 022 UTC C.UTF-8
fi
while (($(date +%s) - first_time < 61)); do
    sleep 1
done
build second "$work/b/one/two/kanabell" 002 JST-9 ja_JP.UTF-8

step "comparing"
status=0
for kind in deb windows; do
    [[ -d "$work/first/$kind" ]] || continue
    if [[ "$(handed_out "$work/first/$kind")" != "$(handed_out "$work/second/$kind")" ]]; then
        echo "DIFFERENT FILES in $kind:"
        diff <(handed_out "$work/first/$kind") <(handed_out "$work/second/$kind") || true
        status=1
        continue
    fi
    while read -r file; do
        file=${file#./}
        first="$work/first/$kind/$file"
        second="$work/second/$kind/$file"
        if cmp -s "$first" "$second"; then
            echo "same: $kind/$file ($(sha256sum <"$first" | cut -c1-16)...)"
        else
            echo "DIFFERS: $kind/$file"
            LC_ALL=C.UTF-8 diffoscope --text - --max-text-report-size 400000 \
                "$first" "$second" || true
            status=1
        fi
    done < <(handed_out "$work/first/$kind")
done
if ((status == 0)); then
    echo "check-reproducible: the two builds of $commit are the same ($SECONDS s)"
    if [[ -n "$keep" ]]; then
        for kind in deb windows; do
            [[ -d "$work/first/$kind" ]] || continue
            copy_handed_out "$work/first/$kind" "$keep/$kind"
        done
    fi
else
    echo "check-reproducible: the two builds of $commit differ ($SECONDS s)" >&2
fi
exit "$status"
