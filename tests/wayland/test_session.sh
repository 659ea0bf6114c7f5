#!/usr/bin/env bash
# Mirvane natively in a headless Wayland session with the desktop portals and
# a bar whose tray hosts status notifier items: the window maps at its stored
# size and the stored position stays in the file; the item is registered on
# the session bus with its title and menu, and the menu's entries hide and
# show the window; the loupe entry is disabled; a capture chosen from the menu
# puts exactly the dragged area of the screen on the clipboard (the screen
# shows a picture whose pixels give their own coordinates); "Presse-papier"
# then shows it in the viewer; "Quitter" saves and ends.
# Usage: test_session.sh PATH/TO/mirvane PATH/TO/virtual_pointer
set -u

program=$(readlink -f "${1:?usage: test_session.sh MIRVANE VIRTUAL_POINTER}")
virtual_pointer=$(readlink -f "${2:?usage: test_session.sh MIRVANE VIRTUAL_POINTER}")
source "$(dirname "$0")/lib.sh"
enter_session "$@"
require grim swaybg wl-paste jq gdbus perl convert compare
start_sway 640 480
start_portals
wait_for_tray_host
start_pointer "$virtual_pointer"

# A picture whose every pixel says where it is: red x, green y, blue the high bits.
perl -e 'print "P6\n640 480\n255\n"; for my $y (0..479) { for my $x (0..639) {
    print pack("CCC", $x & 255, $y & 255, (($x >> 8) << 4) | ($y >> 8)) } }' >"$work/coded.ppm"
convert "$work/coded.ppm" "$work/coded.png" || fail "the coded picture could not be made"
swaymsg output HEADLESS-1 background "$work/coded.png" stretch >/dev/null || fail "the picture could not be shown"

prepare_mirvane "$program"
printf '[app]\ntop=70\nleft=150\nwidth=450\nheight=330\nhide=0\n' >"$app/mirvane.ini"
run_mirvane
wait_until window_shown Mirvane || fail "the window never appeared"
read -r _ _ width height _ < <(sway_window Mirvane)
[[ "$width $height" == "300 260" ]] || fail "the window is ${width}x${height}, stored 300x260"

wait_for_item
[[ $(item_property Title) == *"'Mirvane'"* ]] || fail "the item's title is $(item_property Title)"
[[ -n $menu_path && $menu_path != /NO_DBUSMENU ]] || fail "the item publishes no menu"
[[ $(menu_entry Loupe) == *" false" ]] || fail "the loupe entry is not disabled: $(menu_entry Loupe)"

menu_click "Cacher Mirvane"
wait_until window_gone Mirvane || fail "Cacher Mirvane did not hide the window"
menu_click Mirvane
wait_until window_shown Mirvane || fail "Mirvane did not show the window again"
"$app/mirvane" --toggle || fail "mirvane --toggle failed"
wait_until window_gone Mirvane || fail "mirvane --toggle did not hide the window"
"$app/mirvane" --toggle || fail "mirvane --toggle failed"
wait_until window_shown Mirvane || fail "mirvane --toggle did not show the window"
menu_click "Cacher Mirvane"
wait_until window_gone Mirvane || fail "Cacher Mirvane did not hide the window"

# The capture: a drag from (100, 80) to (300, 230) takes the 200x150 pixels
# from (100, 80).
[[ $(menu_entry Presse-papier) == *" false" ]] || fail "Presse-papier is chosen with no picture on the clipboard"
# The headless compositor draws the pointer into its pictures: keep it away.
pointer move 630 5
menu_click "Capture d'écran"
wait_until window_shown CaptureRectForm || fail "the capture window did not come up"
read -r cx cy cw ch _ < <(sway_window CaptureRectForm)
[[ "$cx $cy $cw $ch" == "0 0 640 480" ]] || fail "the capture window is at $cx $cy ${cw}x$ch, not over the screen"
pointer move 100 80
pointer press
pointer move 200 155
pointer move 300 230
pointer release
has_png() { wl-paste --list-types 2>/dev/null | grep -qx image/png; }
wait_until has_png || fail "the capture put no PNG on the clipboard"
wl-paste --type image/png >"$work/captured.png" || fail "the PNG could not be read"
convert "$work/coded.png" -crop 200x150+100+80 +repage "$work/expected.png"
[[ $(identify -format '%wx%h' "$work/captured.png") == 200x150 ]] \
    || fail "the capture is $(identify -format '%wx%h' "$work/captured.png"), not 200x150"
[[ -n ${MIRVANE_KEEP:-} ]] && cp "$work/captured.png" "$work/expected.png" "$MIRVANE_KEEP"
differ=$(compare -metric AE "$work/expected.png" "$work/captured.png" null: 2>&1)
[[ ${differ%% *} == 0 ]] || fail "the capture differs from the screen in $differ pixels"

# The viewer shows it: client size is the picture plus 10, 54.
[[ $(menu_entry Presse-papier) == *" true" ]] || fail "Presse-papier is not chosen with a picture on the clipboard"
menu_click Presse-papier
wait_until window_shown Presse-Papier || fail "the viewer did not come up"
read -r _ _ vw vh _ < <(sway_window Presse-Papier)
[[ "$vw $vh" == "210 204" ]] || fail "the viewer is ${vw}x$vh, expected 210x204"
[[ -n ${MIRVANE_SCREENSHOT:-} ]] && grim "$MIRVANE_SCREENSHOT"
swaymsg '[title="^Presse-Papier$"] kill' >/dev/null
wait_until window_gone Presse-Papier || fail "the viewer did not close"

# Quitter saves the size and leaves the stored position as it was.
menu_click Quitter
wait_until eval '! kill -0 $mirvane_pid 2>/dev/null' || fail "Quitter did not end the program"
grep -q '^left=150' "$app/mirvane.ini" && grep -q '^top=70' "$app/mirvane.ini" \
    || fail "the stored position changed: $(cat "$app/mirvane.ini")"
grep -q '^width=450' "$app/mirvane.ini" && grep -q '^height=330' "$app/mirvane.ini" \
    || fail "the stored size changed: $(cat "$app/mirvane.ini")"
echo "PASS: window 300x260 kept at its stored place in the file, tray item with title and menu, hide/show, loupe disabled, capture 200x150 equal to the screen, viewer 210x204, Quitter"
