#!/usr/bin/env bash
# Puts the source of the Qt that the Windows downloads carry into DIR, beside them: Debian's
# source packages qt6-base (the toolkit's version, that of the build machine's Qt, see
# scripts/windows/windows-toolkit.sh) and qt6-translations (the Japanese texts'), each as its .dsc
# and the tarballs it names, as Debian publishes them (apt checks them against the archive's
# signed index). Fetched once into the toolkit's cache. Prints the names of the files it put in
# DIR, one a line.
# Usage: scripts/windows/windows-sources.sh DIR
#   KANABELL_TOOLKIT_CACHE  the cache folder (default /var/cache/kanabell-windows-toolkit)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
[[ $# -eq 1 && -d "$1" ]] || { echo "usage: scripts/windows/windows-sources.sh DIR" >&2; exit 64; }
cache="${KANABELL_TOOLKIT_CACHE:-/var/cache/kanabell-windows-toolkit}/sources"
mkdir -p "$cache"
source "$here/../lib/deb-src.sh"

for binary in qt6-base-dev qt6-translations-l10n; do
    read -r package version < <(dpkg-query -W -f='${source:Package} ${source:Version}\n' "$binary")
    folder="$cache/${package}_$version"
    # One download at a time; a second run waits for it, then uses it.
    (
        flock 9
        if [[ ! -f "$folder/.complete" ]]; then
            ensure_deb_src
            rm -rf "$folder" && mkdir "$folder"
            (cd "$folder" && apt-get -o Acquire::Retries=3 source --download-only \
                "$package=$version" >&2)
            touch "$folder/.complete"
        fi
    ) 9>"$folder.lock"
    # Another version's files, left by an earlier build, go.
    rm -f "$1/${package}_"*
    find "$folder" -maxdepth 1 -type f ! -name '.*' -printf '%f\n' | LC_ALL=C sort |
        while read -r file; do
            cp "$folder/$file" "$1/"
            echo "$file"
        done
done
