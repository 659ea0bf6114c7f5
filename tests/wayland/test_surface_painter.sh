#!/usr/bin/env bash
# The loupe's own surface on a real compositor, at scale 1 and at scale 2: a
# picture painted through it shows pixel for pixel at its place in the window.
# Usage: test_surface_painter.sh PATH/TO/surface_probe
set -u

probe=$(readlink -f "${1:?usage: test_surface_painter.sh SURFACE_PROBE}")
source "$(dirname "$0")/lib.sh"
enter_session "$@"
require grim jq convert compare
start_sway 640 480

# shown_exactly SCALE: the screen shows the probe's picture 10, 20 logical
# pixels into its window's contents.
shown_exactly() {
    local x y
    read -r x y _ < <(sway_window Sonde)
    [[ -n ${y:-} ]] && grim "$work/screen.png" 2>/dev/null \
        && convert "$work/screen.png" -crop "$((40 * $1))x$((30 * $1))+$(((x + 10) * $1))+$(((y + 20) * $1))" \
                   +repage "$work/shown.png" \
        && [[ $(compare -metric AE "$work/shown.png" "$work/painted.png" null: 2>&1) == 0 ]]
}

for scale in 1 2; do
    echo "# scale $scale"
    swaymsg output HEADLESS-1 scale "$scale" >/dev/null || fail "sway did not take the scale $scale"
    rm -f "$work/painted.png"
    QT_QPA_PLATFORM=wayland "$probe" "$work/painted.png" >"$work/probe.out" 2>"$work/probe.err" &
    pid=$!
    bg_pids+=("$pid")
    wait_until grep -q painted "$work/probe.out" || fail "scale $scale: the probe painted nothing"
    wait_until shown_exactly "$scale" \
        || fail "scale $scale: the picture does not show at its place ($(compare -metric AE "$work/shown.png" "$work/painted.png" null: 2>&1) pixels differ)"
    kill "$pid"
    wait "$pid" 2>/dev/null
done
echo "PASS: the surface's picture shows exactly at scale 1 and 2"
