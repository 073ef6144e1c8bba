#!/usr/bin/env bash
# Renders the PNG sizes of the icon from its SVG (needs rsvg-convert from librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" kanabell.svg -o "kanabell-$size.png"
done
convert kanabell-16.png kanabell-24.png kanabell-32.png kanabell-48.png kanabell-64.png kanabell-256.png kanabell.ico  # the Windows icon (ImageMagick)
