#!/usr/bin/env bash
# Draws the program icon, mirvane.png: 32×32, at most 16 colours, a board of
# launch buttons on a navy tile with a loupe in the fourth place.
set -euo pipefail
cd "$(dirname "$0")"
convert -size 32x32 xc:none +antialias \
    -fill '#1c2f6b' -stroke '#0b1538' -strokewidth 1 -draw 'roundrectangle 1,1 30,30 6,6' \
    -stroke '#7a4a05' -fill '#f5a623' -draw 'roundrectangle 5,5 14,14 2,2' \
    -stroke '#145c30' -fill '#2ecc71' -draw 'roundrectangle 17,5 26,14 2,2' \
    -stroke '#0f5568' -fill '#3fb8dc' -draw 'roundrectangle 5,17 14,26 2,2' \
    -stroke '#ffffff' -strokewidth 2 -fill '#bfe6ff' -draw 'circle 21,21 21,16' \
    -stroke '#c8c8c8' -strokewidth 3 -draw 'line 25,25 28,28' \
    -colors 16 -define png:color-type=3 PNG8:mirvane.png
