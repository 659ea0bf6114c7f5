#!/usr/bin/env bash
# A change is on disk about a second after it is made: each change of the
# table below, followed by SIGKILL 1.5 s later, leaves mirvane.ini as
# "Quitter" writes it after the same change. SIGKILL at random moments of a
# burst of changes ("Arranger", drags in move mode) leaves a whole file
# holding a state the board had: every button, each at a place it was at.
# Its X server gone 1.5 s after a change, Mirvane ends with the change on disk.
# Usage: test_kill_keeps_changes.sh PATH/TO/mirvane
set -u

program=${1:?usage: test_kill_keeps_changes.sh PATH/TO/mirvane}

source "$(dirname "$0")/lib.sh"
require Xvfb xdotool xwininfo
start_xvfb
prepare_mirvane "$program"

# Eight buttons out of order on a board six cells wide.
left=20 top=40 buttons=8
initial_ini() { write_board 76 $'[autre]\ngarde=oui\n'; }

click_at() { xdotool mousemove "$1" "$2" click 1; }
tool() { click_at $((left + $1)) $((top + 15)); }
arrange=50 move=87
board_x=$((left + 1)) board_y=$((top + 34))
# drag_cell X Y DX DY: presses in the middle of the cell at X, Y of the board,
# moves by DX, DY and releases.
drag_cell() {
    local x=$((board_x + $1 + 19)) y=$((board_y + $2 + 19))
    xdotool mousemove "$x" "$y" mousedown 1 \
        mousemove $((x + $3 / 2)) $((y + $4 / 2)) mousemove $((x + $3)) $((y + $4)) mouseup 1
}

start_board() {
    initial_ini
    run_mirvane
    wait_for_window Mirvane
    wid=$(top_windows Mirvane | head -n 1)
    # The window's first showing settled before the change.
    sleep 0.8
}
ends() { ! kill -0 "$mirvane_pid" 2>/dev/null; }

# The changes: each is made on a fresh board.
change_arrange() { tool $arrange; }
change_drag() { tool $move; drag_cell 76 114 50 -33; }
change_window_moved() { xdotool windowmove "$wid" 90 70; }
change_window_resized() { xdotool windowsize "$wid" 320 250; }

# quit_board: Mirvane asked to quit as "Quitter" does, and gone.
quit_board() {
    "$app/mirvane" --quit || fail "--quit failed"
    wait_until ends || fail "Mirvane did not quit"
}
start_board
quit_board
cp "$app/mirvane.ini" "$work/unchanged.ini"

for change in arrange drag window_moved window_resized; do
    start_board
    "change_$change"
    sleep 1.5
    kill -KILL "$mirvane_pid"
    wait "$mirvane_pid" 2>/dev/null
    cp "$app/mirvane.ini" "$work/killed.ini"
    cmp -s "$work/killed.ini" "$work/unchanged.ini" && fail "$change: the file still holds the board from before"

    start_board
    "change_$change"
    quit_board
    cmp -s "$work/killed.ini" "$app/mirvane.ini" \
        || fail "$change: killed 1.5 s after the change, the file differs from the one Quitter wrote:
$(diff "$work/killed.ini" "$app/mirvane.ini")"
    cp "$app/mirvane.ini" "$work/quit_$change.ini"
    echo "ok: $change on disk 1.5 s later, as Quitter writes it"
done

# Where each button may be during the burst: its first place, its arranged
# place (six a row), and for button 1 the cell below right of that.
allowed() {
    local n=$1
    printf '%d %d\n' $(( (n * 76) % 228 )) $(( n / 3 * 38 + 76 ))
    printf '%d %d\n' $(( (n - 1) % 6 * 38 )) $(( (n - 1) / 6 * 38 ))
    [[ $n == 1 ]] && printf '38 38\n'
    return 0
}
check_whole() {
    local file=$1 n px py
    [[ $(tail -n 1 "$file") == "nb=$buttons" ]] || fail "the file does not end as a whole one: $(tail -n 2 "$file")"
    grep -qx 'garde=oui' "$file" || fail "the other section was lost"
    for n in $(seq "$buttons"); do
        grep -qx "h#$n=Bouton $n" "$file" || fail "button $n was lost:
$(cat "$file")"
        read -r px py < <(awk -F= -v x="px$n" -v y="py$n" '$1 == x {px = $2} $1 == y {py = $2}
                                                           END {print px + 0, py + 0}' "$file")
        allowed "$n" | grep -qx "$px $py" || fail "button $n at $px $py, a place it never had:
$(cat "$file")"
    done
}

burst() {
    while :; do
        tool $arrange
        tool $move
        drag_cell 0 0 38 38
        drag_cell 38 38 -38 -38
    done
}
for run in $(seq 8); do
    start_board
    burst &
    burst_pid=$!
    sleep "$((RANDOM % 3)).$((RANDOM % 10))"
    kill -KILL "$mirvane_pid"
    kill "$burst_pid" 2>/dev/null
    wait "$mirvane_pid" "$burst_pid" 2>/dev/null
    xdotool mouseup 1 2>/dev/null
    check_whole "$app/mirvane.ini"
done
echo "ok: killed at 8 random moments of a burst, the file was whole and held places the board had"

# The X server goes away 1.5 s after a change: Mirvane ends, and the file
# holds the change.
start_board
change_arrange
sleep 1.5
kill "$xvfb_pid"
wait_until ends || fail "Mirvane did not end with its X server"
xvfb_pid=
cmp -s "$work/quit_arrange.ini" "$app/mirvane.ini" \
    || fail "the X server gone 1.5 s after the change, the file differs from the one Quitter wrote"
echo "ok: the X server gone, Mirvane ended with the change on disk"

echo "PASS: every change was on disk 1.5 s later, as Quitter writes it, and no kill left a broken file"
