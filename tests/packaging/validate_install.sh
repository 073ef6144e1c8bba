#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the desktop files with the validators
# that software centres and desktops use.
# Usage: validate_install.sh BUILD_DIR VERSION   (VERSION: the project's, which the metadata must name)
set -euo pipefail
build_dir="$1"
version="$2"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

for file in bin/kanabell bin/kanabell-romaji share/man/man1/kanabell.1 share/man/man1/kanabell-romaji.1 \
    share/icons/hicolor/scalable/apps/org.kanabell.Kanabell.svg \
    share/icons/hicolor/48x48/apps/org.kanabell.Kanabell.png \
    share/icons/hicolor/256x256/apps/org.kanabell.Kanabell.png; do
    [[ -s "$prefix/$file" ]] || { echo "not installed: $file" >&2; exit 1; }
done

desktop-file-validate --warn-kde "$prefix/share/applications/org.kanabell.Kanabell.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.kanabell.Kanabell.metainfo.xml"
grep -qF "release version=\"$version\"" "$prefix/share/metainfo/org.kanabell.Kanabell.metainfo.xml"
# The manual pages must render without warnings.
if command -v man >/dev/null; then
    for page in kanabell kanabell-romaji; do
        man --warnings -l -Tutf8 "$prefix/share/man/man1/$page.1" 2>&1 >/dev/null | { ! grep .; }
    done
fi
echo "installed files are valid"
