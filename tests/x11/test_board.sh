#!/usr/bin/env bash
# The board under a real X server: in move mode buttons follow real mouse
# drags and snap to the 19-pixel grid on release (a drag past the board's
# top-left corner ends at 0, 0), "Enregistrer" stores the snapped places, and
# "Arranger" lays the buttons out in slot order, as many a row as the board's
# width holds 38-pixel cells.
# Usage: test_board.sh PATH/TO/mirvane
set -u

program=${1:?usage: test_board.sh PATH/TO/mirvane}

source "$(dirname "$0")/lib.sh"
require Xvfb xdotool xwininfo
start_xvfb
prepare_mirvane "$program"

# Eight buttons in no order; the window's client area is 240 wide, so six
# cells make a row.
left=20 top=40 buttons=8
write_board 0
run_mirvane
wait_for_window Mirvane

# Tool buttons, from the window's top-left corner; the board's origin is
# under the tool bar, inside the scroll box's 1-pixel frame.
click_at() { xdotool mousemove "$1" "$2" click 1; }
tool() { click_at $((left + $1)) $((top + 15)); }
arrange=50 move=87 save=146
board_x=$((left + 1)) board_y=$((top + 34))

place() { awk -F= -v x="px$1" -v y="py$1" '$1 == x {px = $2} $1 == y {py = $2} END {print px, py}' "$app/mirvane.ini"; }
expect_place() {
    [[ $(place "$1") == "$2 $3" ]] || fail "button $1 at $(place "$1"), expected $2 $3"
}
# drag BUTTON DX DY: presses at the middle of the button's cell, moves, releases.
drag() {
    read -r px py < <(place "$1")
    local x=$((board_x + px + 19)) y=$((board_y + py + 19))
    xdotool mousemove "$x" "$y" mousedown 1 \
        mousemove $((x + $2 / 2)) $((y + $3 / 2)) mousemove $((x + $2)) $((y + $3)) mouseup 1
}
saved_after() { [[ $(stat -c '%i %.9Y' "$app/mirvane.ini") != "$1" ]]; }
save() {
    local before
    before=$(stat -c '%i %.9Y' "$app/mirvane.ini")
    tool $save
    wait_until saved_after "$before" || fail "Enregistrer did not rewrite mirvane.ini"
}

# Button 1 (at 76, 0) goes 50 right and 33 down: 126, 33 snaps to 114, 19.
# Button 2 (at 152, 0) goes 160 left: -8, 0 ends at 0, 0.
expect_place 1 76 0
expect_place 2 152 0
tool $move
drag 1 50 33
drag 2 -160 0
save
expect_place 1 114 19
expect_place 2 0 0
expect_place 3 0 38

# Arranged in slot order, six a row.
tool $arrange
save
for n in $(seq "$buttons"); do
    expect_place "$n" $(( (n - 1) % 6 * 38 )) $(( (n - 1) / 6 * 38 ))
done

echo "PASS: move-mode drags snap to the grid and are saved; Arranger lays out $buttons buttons six a row"
