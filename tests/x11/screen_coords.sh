# Shared by the real-X tests of the screen tools on scaled screens and on
# several monitors: a coordinate-coded picture on the root window (each
# pixel's colour says its position, see coord_check.cpp) and checks of every
# pixel the tools show or copy against it. Source after lib.sh; needs
# $coord_check and $probe (screen_tools_probe, started with start_tools).

has_png() { xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx image/png; }
png_size() { identify -format '%wx%h' "$1" 2>/dev/null; }

# show_coord_picture W H: the root window shows the W x H coded picture.
show_coord_picture() {
    "$coord_check" make "$1" "$2" "$work/coords.png" || fail "could not make the coded picture"
    display -window root "$work/coords.png" >/dev/null 2>&1
    root_is_coded() {
        import -window root "$work/root.png" 2>/dev/null && "$coord_check" area "$work/root.png" 0 0 >/dev/null
    }
    wait_until root_is_coded || fail "the coded picture did not reach the screen"
}

# start_tools: the probe with the real screen service; fd 5 takes commands.
start_tools() {
    start_probe tools 5 "$probe"
    expect tools ready 1
}

# check_capture X1 Y1 X2 Y2 [HOLES]: a left drag from (X1, Y1) to (X2, Y2)
# in device pixels. While the button is held, the outline runs along the
# selection's device pixels and every other pixel of the screen is its own;
# after the release the clipboard holds a PNG of (X2-X1) x (Y2-Y1) pixels,
# each the screen's at its place (black in HOLES, "x,y,w,h;..."); the
# clipboard viewer then shows that picture pixel for pixel.
check_capture() {
    local x1=$1 y1=$2 x2=$3 y2=$4 holes=${5:-} captures
    captures=$(count tools captured)
    echo capture >&5
    wait_until has_top_window CaptureRectForm || fail "the capture window did not come up"
    xdotool mousemove "$x1" "$y1" mousedown 1 mousemove $(((x1 + x2) / 2)) $(((y1 + y2) / 2)) mousemove "$x2" "$y2"
    outlined() {
        import -window root "$work/drag.png" 2>/dev/null \
            && "$coord_check" ants "$work/drag.png" "$x1" "$y1" "$x2" "$y2" "$holes" >"$work/ants.log"
    }
    wait_until outlined || { xdotool mouseup 1; fail "outline $x1,$y1-$x2,$y2: $(cat "$work/ants.log")"; }
    xdotool mouseup 1
    expect tools captured $((captures + 1))
    wait_until eval '[[ -z $(top_windows CaptureRectForm) ]]' || fail "the release did not end the capture"
    wait_until has_png || fail "the capture put no PNG on the clipboard"
    xclip -selection clipboard -t image/png -o >"$work/captured.png" || fail "the PNG could not be read"
    [[ $(png_size "$work/captured.png") == $((x2 - x1))x$((y2 - y1)) ]] \
        || fail "captured $(png_size "$work/captured.png"), expected $((x2 - x1))x$((y2 - y1))"
    "$coord_check" area "$work/captured.png" "$x1" "$y1" "$holes" >"$work/area.log" \
        || fail "captured picture at $x1,$y1: $(cat "$work/area.log")"

    local viewer vx vy closed
    closed=$(count tools 'viewer closed')
    echo viewer >&5
    wait_for_window Presse-Papier
    viewer=$(top_windows Presse-Papier)
    read -r vx vy _ _ < <(id_geometry "$viewer")
    shown_one_for_one() {
        import -window root -crop "$((x2 - x1))x$((y2 - y1))+$vx+$vy" +repage "$work/viewer.png" 2>/dev/null \
            && "$coord_check" area "$work/viewer.png" "$x1" "$y1" "$holes" >"$work/viewer.log"
    }
    wait_until shown_one_for_one || fail "the viewer at $vx,$vy: $(cat "$work/viewer.log")"
    "$close_request" "$viewer" || fail "could not ask the viewer to close"
    expect tools 'viewer closed' $((closed + 1))
}

# open_loupe ZOOM: the loupe at that zoom. Sets its window ($loupe_id), the
# view's device origin ($view_x, $view_y), its side in device pixels ($view)
# and the screen pixels it shows ($side), from the window's device height
# against its logical 288.
open_loupe() {
    echo "loupe $1" >&5
    expect tools loupe 1
    wait_for_window Loupe
    loupe_id=$(top_windows Loupe)
    measure_loupe "$1"
}

# measure_loupe ZOOM: the same measures of the loupe window as it is now.
measure_loupe() {
    local zoom=$1 lx ly lh
    # The ratio comes from the designed height (288): the width grows when
    # the captions need it.
    read -r lx ly _ lh < <(id_geometry "$loupe_id")
    read -r view_x view_y view < <(awk -v x="$lx" -v y="$ly" -v h="$lh" \
        'BEGIN { r = h / 288; printf "%d %d %d\n", x + int(8 * r + 0.5), y + int(8 * r + 0.5), int(200 * r + 0.5) }')
    side=$((view / zoom))
}

# check_loupe CX CY SX SY: with the cursor at (CX, CY), the view shows the
# square whose top-left is (SX, SY), each screen pixel enlarged, every pixel
# checked; "&Copier" then puts that same picture on the clipboard.
check_loupe() {
    local cx=$1 cy=$2 sx=$3 sy=$4
    # The loupe draws at a step that finds the cursor moved: the cursor
    # comes to the place again until the view shows it.
    shown=
    for _ in $(seq 40); do
        xdotool mousemove $((cx + 1)) "$cy" sleep 0.2 mousemove "$cx" "$cy"
        for _ in $(seq 10); do
            import -window root -crop "${view}x${view}+$view_x+$view_y" +repage "$work/view.png" 2>/dev/null \
                && "$coord_check" loupe "$work/view.png" "$sx" "$sy" "$side" >"$work/loupe.log" \
                && { shown=1; break 2; }
            sleep 0.1
        done
    done
    [[ -n $shown ]] || fail "loupe at $cx,$cy (square $sx,$sy side $side, view $view): $(cat "$work/loupe.log")"
    echo copy >&5
    copied() {
        has_png && xclip -selection clipboard -t image/png -o >"$work/copied.png" 2>/dev/null \
            && [[ $(png_size "$work/copied.png") == "${view}x${view}" ]]
    }
    wait_until copied || fail "Copier put no ${view}x${view} PNG on the clipboard"
    "$coord_check" loupe "$work/copied.png" "$sx" "$sy" "$side" >"$work/copy.log" \
        || fail "the loupe's copied picture: $(cat "$work/copy.log")"
}
