#!/usr/bin/env bash
# Shows every page of the Windows installer and uninstaller under Wine, as a Japanese user
# sees them, and saves a screenshot of each into DIR (1-licence.png ... 5-uninstalled.png), to
# check by eye that their texts fit Wine's dialog fonts. Builds the installer first
# (scripts/package-windows.sh, into build-windows-window/dist), in a private Wine prefix on a
# private Xvfb. Installs what is missing.
# Usage: scripts/windows/installer-pages.sh DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
[[ $# -eq 1 ]] || { echo "usage: scripts/windows/installer-pages.sh DIR" >&2; exit 64; }
out=$(realpath -m "$1")
mkdir -p "$out"
# The window's packages bring the Japanese fonts Wine draws the dialogs with.
scripts/packages/install.sh window windows windows-tests
scripts/lib/install-missing.sh x11-apps
dist="$PWD/build-windows-window/dist"
scripts/package-windows.sh --output "$dist" >/dev/null
setup=$(find "$dist" -maxdepth 1 -name '*-setup.exe')
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
magick=$(command -v magick || command -v convert)
source scripts/lib/private-xvfb.sh
source tests/support/wait-until.sh
start_private_xvfb
scratch=$(mktemp -d)
export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
trap '"$wineserver" -k 2>/dev/null || true; kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$scratch"' EXIT
LC_ALL=C.UTF-8 "$wine" wineboot -i >/dev/null 2>&1
"$wineserver" -w

# shot NAME: the wizard, a moment after its page changed (a tool for the eye, not a test).
shot() {
    sleep 3
    xwd -root -silent | "$magick" xwd:- -trim +repage "$out/$1.png"
    echo "$out/$1.png"
}
wizard() { xdotool search --onlyvisible --name Kanabell >/dev/null 2>&1; }
next() { xdotool key Return; }
LC_ALL=ja_JP.UTF-8 "$wine" "$setup" &
wait_until 300 0.2 wizard || { echo "no installer window" >&2; exit 1; }
shot 1-licence
next && shot 2-folder
next && shot 3-finish
# Without starting the program.
xdotool key space && next
"$wineserver" -w
installed="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Programs/Kanabell"
LC_ALL=ja_JP.UTF-8 "$wine" "$installed/uninstall.exe" &
wait_until 300 0.2 wizard || { echo "no uninstaller window" >&2; exit 1; }
shot 4-unconfirm
next && shot 5-uninstalled
next
"$wineserver" -w
