#!/usr/bin/env bash
# Makes the desktop icons packaging/icons/milim-{64,128}.png from the game's smiling face
# (data/smile.vie): milim-pic turns the sprite into a PNG, ImageMagick enlarges it by whole
# pixels (so it stays crisp), centres it on a tile of its own blue background and rounds the
# tile's corners.
#
# Usage: packaging/make_icons.sh [MILIM_PIC]   (default: build/tools/pic/milim-pic)
set -euo pipefail
cd "$(dirname "$0")/.."

TOOL=${1:-build/tools/pic/milim-pic}
CONVERT=/usr/bin/convert  # ImageMagick
[ -x "$TOOL" ] || { echo "make_icons: $TOOL is missing; build it first" >&2; exit 1; }
[ -x "$CONVERT" ] || { echo "make_icons: ImageMagick's convert is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$TOOL" data/smile.vie "$work/smile.png" >/dev/null
# The face's background, the blue of the game's screens, fills the tile around it.
blue=$("$CONVERT" "$work/smile.png" -format '%[pixel:p{0,0}]' info:)

for size in 64 128; do
  scale=$((size / 32 * 100))  # 30x25 grows by whole pixels to nearly the full width
  radius=$((size / 6))
  "$CONVERT" "$work/smile.png" -filter point -resize "${scale}%" \
    -background "$blue" -gravity center -extent "${size}x${size}" "$work/tile.png"
  "$CONVERT" -size "${size}x${size}" xc:none -fill white \
    -draw "roundrectangle 0,0 $((size - 1)),$((size - 1)) $radius,$radius" "$work/mask.png"
  "$CONVERT" "$work/tile.png" "$work/mask.png" -alpha off -compose CopyOpacity -composite \
    -define png:exclude-chunks=date,time -strip "packaging/icons/milim-$size.png"
  echo "packaging/icons/milim-$size.png"
done
