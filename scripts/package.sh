#!/usr/bin/env bash
# Installs what building the Debian package needs, builds the binary package from a clean copy
# of this tree (so that no debian/ build leftovers land in the tree), and puts the .deb into
# dist/ or the given folder, with SHA256SUMS beside it. The package's times come from
# debian/changelog (SOURCE_DATE_EPOCH), so the same commit gives the same bytes.
# Usage: scripts/package.sh [--output DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD

output="$source_dir/dist"
while (($#)); do
    case "$1" in
        --output) output="$2"; shift 2 ;;
        *) echo "usage: scripts/package.sh [--output DIR]" >&2; exit 64 ;;
    esac
done

scripts/packages/check-build-depends.sh >/dev/null
scripts/packages/install.sh package-build

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The tracked and new files as they are now, without builds, packages or git's own data.
copy="$work/kanabell"
mkdir "$copy"
tar -c --exclude=./.git --exclude=./build --exclude='./build-*' --exclude=./dist \
    --exclude=./debian/.debhelper --exclude='./obj-*' . | tar -x -C "$copy"

(cd "$copy" && dpkg-buildpackage --build=binary --no-sign -Jauto)

# The package alone; its detached debug symbols (kanabell-dbgsym) are not handed out.
mkdir -p "$output"
built=()
for deb in "$work"/kanabell_*.deb; do
    cp "$deb" "$output"/
    built+=("$(basename "$deb")")
    echo "built $output/$(basename "$deb")"
done
scripts/lib/write-sums.sh "$output" "${built[@]}"
