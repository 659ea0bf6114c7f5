#!/usr/bin/env bash
# Draws the installed application icons, hicolor/NxN/mirvane.png: the design
# of make_icon.sh redrawn at 48 to 256 pixels, and 16 to 24 pixels reduced
# from the 32×32 icon, which is installed as it is (the tray shows it).
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p hicolor
draw() {
    local n=$1 s
    s=$(echo "scale=4; $n / 32" | bc)
    p() { echo "scale=2; $1 * $s" | bc; }
    mkdir -p "hicolor/${n}x${n}"
    convert -size "${n}x${n}" xc:none \
        -fill '#1c2f6b' -stroke '#0b1538' -strokewidth "$(p 1)" -draw "roundrectangle $(p 1),$(p 1) $(p 30),$(p 30) $(p 6),$(p 6)" \
        -stroke '#7a4a05' -fill '#f5a623' -draw "roundrectangle $(p 5),$(p 5) $(p 14),$(p 14) $(p 2),$(p 2)" \
        -stroke '#145c30' -fill '#2ecc71' -draw "roundrectangle $(p 17),$(p 5) $(p 26),$(p 14) $(p 2),$(p 2)" \
        -stroke '#0f5568' -fill '#3fb8dc' -draw "roundrectangle $(p 5),$(p 17) $(p 14),$(p 26) $(p 2),$(p 2)" \
        -stroke '#ffffff' -strokewidth "$(p 2)" -fill '#bfe6ff' -draw "circle $(p 21),$(p 21) $(p 21),$(p 16)" \
        -stroke '#c8c8c8' -strokewidth "$(p 3)" -draw "line $(p 25),$(p 25) $(p 28),$(p 28)" \
        -strip "hicolor/${n}x${n}/mirvane.png"
}
for n in 48 64 128 256; do draw "$n"; done
for n in 16 22 24; do
    mkdir -p "hicolor/${n}x${n}"
    convert mirvane.png -filter Lanczos -resize "${n}x${n}" -strip "hicolor/${n}x${n}/mirvane.png"
done
