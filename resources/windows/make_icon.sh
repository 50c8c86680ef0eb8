#!/bin/sh
# The Windows icon from the program's SVG: each size Windows asks for drawn
# from the vector, the largest kept as PNG inside the .ico.
# usage: make_icon.sh SVG ICO
set -eu
svg=$1
ico=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 16 20 24 32 40 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" "$svg" -o "$work/$size.png"
done
icotool -c -o "$ico" "$work"/16.png "$work"/20.png "$work"/24.png "$work"/32.png \
    "$work"/40.png "$work"/48.png "$work"/64.png "$work"/128.png -r "$work"/256.png
