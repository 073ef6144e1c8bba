#!/usr/bin/env bash
# Takes the README's screenshots of the real window. By default one password generated under a
# private Xvfb; with --wayland, the window in a private headless sway as the Wayland test leaves
# it after its copies (one password, its line clicked), cut out with grim.
# Usage: scripts/dev/screenshot.sh [--wayland] [output.png]
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/dev/setup.sh --tests
if [[ "${1:-}" == "--wayland" ]]; then
    output="$(realpath -m "${2:-docs/main-window-wayland.png}")"
    KANABELL_SCREENSHOT="$output" tests/wayland/with-sway.sh build/bin/tst_wayland >/dev/null
    echo "wrote $output"
    exit 0
fi
output="${1:-docs/main-window.png}"
scripts/packages/install.sh screenshot

export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
source scripts/lib/private-xvfb.sh
start_private_xvfb 1024x768

build/bin/kanabell &
kanabell_pid=$!
window=$(xdotool search --sync --onlyvisible --pid "$kanabell_pid" | head -n 1)
xdotool windowfocus --sync "$window"
for phrase in 'がっこうのとしょかん' 'まっちゃをのみにいきましょう'; do
    xdotool mousemove --window "$window" 300 95 click 1 key ctrl+a BackSpace
    # xdotool refuses kana in the C locale.
    LC_ALL=C.UTF-8 xdotool type --delay 80 "$phrase"
    xdotool mousemove --window "$window" 300 220 click 1
    sleep 0.3
done
import -window "$window" "$output"
kill "$kanabell_pid"
wait "$kanabell_pid" || true
echo "wrote $output"
