#!/usr/bin/env bash
# Mirvane in a headless KDE Plasma session on X11 (5.27, Debian 12's default
# Plasma session; 6.3): an Xvfb screen with KWin and the Plasma panel; KWin's own
# view of its windows through KWin scripts, keys and pointer from xdotool,
# the tray icon found where the panel shows it through the session's
# accessibility bus, and the command line.
#  1. Started, Mirvane brings its window and tray item, nothing else.
#  2. The window maps at its stored place and size, KWin's frame included, the
#     same after a hide/show and at the next start (no creep over restarts).
#  3. The item is in the tray with its title; a right click on its icon in
#     the panel opens Mirvane's menu (drawn by Qt or by the panel),
#     whose entries hide, show, capture, show the clipboard's picture
#     ("Presse-papier") and quit.
#  4. Two captures, from the tray menu with the window hidden and from
#     `mirvane --capture` with it shown, put exactly the dragged pixels on
#     the clipboard.
#  5. Control+F5, grabbed on the X server (KWin leaves it free), shows the
#     hidden window.
#  6. "Quitter" from the tray menu saves mirvane.ini; so does the session's
#     end (SIGTERM); the stored placement does not creep.
# Usage: plasma_x11_session.sh PATH/TO/mirvane PATH/TO/kwin_pointer PATH/TO/atspi_reader.py
set -u

usage="usage: plasma_x11_session.sh MIRVANE KWIN_POINTER ATSPI_READER"
program=$(readlink -f "${1:?$usage}")
reader=$(readlink -f "${3:?$usage}")
here=$(dirname "$(readlink -f "$0")")
source "$here/lib.sh"
session_tools=(kwin_x11 plasmashell Xvfb xdotool xwininfo xclip import gdbus convert compare identify perl jq)
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"
enter_desktop_session "$@"

export XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true XDG_SESSION_TYPE=x11
use_plasma
printf '[Daemon]\nAutolock=false\nLockOnResume=false\n' >"$XDG_CONFIG_HOME/kscreenlockerrc"

note "starting X and KWin"
# Xvfb picks a free display itself (X's sockets are shared with the machine).
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
bg_pids+=("$xvfb_pid")
wait_long test -s "$work/display" || skip "Xvfb cannot start here: $(tail -n 3 "$work/xvfb.log" | tr '\n' ' ')"
export DISPLAY=":$(head -n 1 "$work/display")"
session_environment HOME XDG_RUNTIME_DIR XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_CURRENT_DESKTOP \
    XDG_SESSION_TYPE DBUS_SYSTEM_BUS_ADDRESS KDE_FULL_SESSION KDE_SESSION_VERSION DISPLAY
kwin_up() { bus_has org.kde.KWin; }
start_desktop KWin "$work/kwin.log" kwin_up env QT_QPA_PLATFORM=xcb kwin_x11
note "starting the panel"
# The panel tells the accessibility bus where it shows each icon.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb plasmashell --no-respawn >"$work/plasmashell.log" 2>&1 &
bg_pids+=($!)
wait_long bus_has org.kde.StatusNotifierWatcher || fail "no tray host came up"

# Windows as KWin sees them: "TITLE X Y W H" per line, KWin's frame included.
windows() {
    kwin_script "$kwin_windows"'.forEach(c => { if (c.minimized || c.hidden) return;
        const g = c.frameGeometry; print(c.caption + " " + g.x + " " + g.y + " " + g.width + " " + g.height); });'
}
window_line() { windows | grep -m1 "^$1 [0-9-]* [0-9-]* [1-9][0-9]* [1-9][0-9]*\$"; }
window_shown() { [[ -n $(window_line "$1") ]]; }
window_gone() { [[ -z $(window_line "$1") ]]; }
window_place() { window_line "$1" | awk '{ print $(NF-3), $(NF-2), $(NF-1) "x" $NF }'; }

# The tray menu, shown: a window that no window manager handles
# (override-redirect), Mirvane's where the panel asks Mirvane to open its
# menu, the panel's where it draws the menu Mirvane publishes (Plasma 6.3).
menu_up() {
    local window
    for window in $(xdotool search --onlyvisible --classname '^(mirvane|plasmashell)$' 2>/dev/null); do
        xwininfo -id "$window" 2>/dev/null | grep -q 'Override Redirect State: yes' && return 0
    done
    return 1
}
xclip_holds() { xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx image/png; }
# menu_steps ENTRY: the presses of Down that reach ENTRY in the menu just
# opened; the keys pass over separators and over "Presse-papier", disabled
# while the clipboard holds no picture.
menu_steps() {
    local entry steps=0
    for entry in "Cacher Mirvane|Mirvane" "Capture d'écran" "Presse-papier" Loupe Options Configuration \
                 "A propos..." Aide Quitter; do
        [[ $entry == Presse-papier ]] && ! xclip_holds && continue
        steps=$((steps + 1))
        [[ "|$entry|" == *"|$1|"* ]] && { echo "$steps"; return 0; }
    done
    return 1
}
# panel_choose ENTRY: a right click on the tray icon in the panel opens the
# menu; Down as many times as it takes, then Return.
panel_choose() {
    local steps place x y w h
    steps=$(menu_steps "$1") || fail "the tray menu has no entry '$1'"
    wait_for 45 eval 'place=$(tray_icon_place); [[ -n $place ]]' || fail "the panel shows no tray icon for Mirvane"
    read -r x y w h <<<"$place"
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 3
    wait_for 45 menu_up || fail "a right click on the tray icon at $x,$y opened no menu"
    while (( steps-- > 0 )); do xdotool key Down; done
    xdotool key Return
    wait_for 45 eval '! menu_up' || fail "the menu stayed open after choosing $1"
    xdotool mousemove 1279 0
}

start_mirvane
wait_for 45 eval '[[ $(window_place Mirvane) == "100 100 420x300" ]]' \
    || fail "the window maps at $(window_place Mirvane), stored 100 100 420x300"
wait_for_mirvane_item
[[ $(item_property Title) == *"'Mirvane'"* ]] || fail "the item's title is $(item_property Title)"
others=$(other_windows)
[[ -z $others ]] || fail "other windows came up: $others"

note "hide and show from the tray, Control+F5"
panel_choose "Cacher Mirvane"
wait_for 45 window_gone Mirvane || fail "Cacher Mirvane did not hide the window"
panel_choose Mirvane
wait_for 45 window_shown Mirvane || fail "Mirvane did not show the window again"
wait_for 45 eval '[[ $(window_place Mirvane) == "100 100 420x300" ]]' \
    || fail "after a hide/show the window is at $(window_place Mirvane)"
"$app/mirvane" --hide
wait_for 45 window_gone Mirvane || fail "--hide did not hide the window"
xdotool key ctrl+F5 || fail "xdotool could not press Control+F5"
wait_for 45 window_shown Mirvane || fail "Control+F5 did not show the hidden window"

note "captures"
# reference: the screen as the X server holds it, as $work/coded.png.
reference() { import -window root "$work/coded.png" 2>/dev/null || fail "the screen could not be read"; }
clipboard_png() { xclip -selection clipboard -t image/png -o >"$work/captured.png" 2>/dev/null; }
captured() {
    local x=$1 y=$2 w=$3 h=$4
    # Each capture has its own size: the clipboard holds this one once its PNG has it.
    this_size() { xclip_holds && clipboard_png && [[ $(identify -format '%wx%h' "$work/captured.png") == "${w}x$h" ]]; }
    wait_for 45 this_size || fail "the capture put no ${w}x$h PNG on the clipboard"
    convert "$work/coded.png" -crop "${w}x$h+$x+$y" +repage "$work/expected.png"
    local differ
    differ=$(compare -metric AE "$work/expected.png" "$work/captured.png" null: 2>&1)
    [[ ${differ%% *} == 0 ]] || fail "the capture differs from the screen in $differ pixels"
}
drag() {
    wait_for 45 window_shown CaptureRectForm || fail "the capture window did not come up"
    xdotool mousemove "$1" "$2" mousedown 1 mousemove $(( ($1 + $3) / 2 )) $(( ($2 + $4) / 2 )) \
        mousemove "$3" "$4" mouseup 1 || fail "xdotool could not drag"
    xdotool mousemove 1279 0
    wait_for 45 window_gone CaptureRectForm || fail "the capture window stayed up"
}
xdotool mousemove 1279 0
"$app/mirvane" --hide
wait_for 45 window_gone Mirvane || fail "--hide did not hide the window"
reference
panel_choose "Capture d'écran"
drag 700 450 900 600
captured 700 450 200 150
"$app/mirvane" --show
wait_for 45 window_shown Mirvane || fail "--show did not show the window again"
reference
"$app/mirvane" --capture || fail "mirvane --capture failed"
drag 60 600 310 720
captured 60 600 250 120
# 3. The viewer from the panel's menu, then closed.
panel_choose Presse-papier
wait_for 45 window_shown Presse-Papier || fail "Presse-papier did not show the clipboard's picture"
close_window Presse-Papier
wait_for 45 window_gone Presse-Papier || fail "the clipboard viewer did not close"

note "quit and session end"
panel_choose Quitter
ended_and_saved Quitter
grep -q '^left=100' "$app/mirvane.ini" && grep -q '^top=100' "$app/mirvane.ini" \
    && grep -q '^width=520' "$app/mirvane.ini" && grep -q '^height=400' "$app/mirvane.ini" \
    || fail "the stored placement crept: $(tr '\n' ' ' <"$app/mirvane.ini")"
restart_mirvane
wait_for 45 eval '[[ $(window_place Mirvane) == "100 100 420x300" ]]' \
    || fail "the second start maps at $(window_place Mirvane), stored 100 100 420x300"
kill -TERM "$mirvane_pid"
ended_and_saved "the session's end"
grep -q '^left=100' "$app/mirvane.ini" && grep -q '^width=520' "$app/mirvane.ini" \
    || fail "the stored placement crept at the session's end: $(tr '\n' ' ' <"$app/mirvane.ini")"
echo "PASS: Plasma (X11): window and tray item only, at its stored place and size with KWin's frame at each map" \
     "and start, the panel's icon opens the menu that hides, shows and opens the viewer, Control+F5 shows the hidden window, two" \
     "captures pixel-exact on the clipboard (tray menu with the window hidden, --capture with it shown)," \
     "Quitter and the session's end save without creep"
