#!/usr/bin/env bash
# Control+F5 in a Wayland session through the global shortcuts portal. The
# desktop's own portal here has none, so a fake one of ours owns the portal's
# name: Mirvane binds its shortcut there with its French description and
# Control+F5 as the preferred keys; the portal's activation shows the hidden
# window and leaves a shown one shown. The fake portal refuses screenshots: a
# capture then ends in a message box and puts nothing on the clipboard.
# "Quitter" closes the shortcut session, which frees the key.
# Usage: test_hot_key.sh PATH/TO/mirvane PATH/TO/virtual_pointer PATH/TO/fake_portal
set -u

program=$(readlink -f "${1:?usage: test_hot_key.sh MIRVANE VIRTUAL_POINTER PORTAL}")
fake_portal=$(readlink -f "${3:?usage: test_hot_key.sh MIRVANE VIRTUAL_POINTER PORTAL}")
source "$(dirname "$0")/lib.sh"
enter_session "$@"
require jq gdbus perl wl-paste grim
start_sway 640 480
wait_for_tray_host

mkfifo "$work/portal.in"
"$fake_portal" <"$work/portal.in" >"$work/portal.out" 2>"$work/portal.err" &
bg_pids+=($!)
exec 4>"$work/portal.in"
said() { grep -qxF "$1" "$work/portal.out"; }
wait_until said ready || fail "the fake portal did not start"

prepare_mirvane "$program"
printf '[app]\ntop=70\nleft=150\nwidth=450\nheight=330\nhide=0\n' >"$app/mirvane.ini"
run_mirvane
wait_until window_shown Mirvane || fail "the window never appeared"
wait_until said "bound Hotkey1 Afficher la fenêtre de Mirvane|CTRL+F5" || fail "the shortcut was not bound as expected"

wait_for_item
menu_click "Cacher Mirvane"
wait_until window_gone Mirvane || fail "Cacher Mirvane did not hide the window"
echo "activate Hotkey1" >&4
wait_until window_shown Mirvane || fail "the portal's activation did not show the window"
echo "activate Hotkey1" >&4
wait_until said "activated Hotkey1" || fail "the fake portal did not activate"
sleep 0.5
window_shown Mirvane || fail "an activation hid the shown window"

# A refused screenshot: a message box (the window is hidden, so the only one
# titled Mirvane), no capture window, nothing on the clipboard.
menu_click "Cacher Mirvane"
wait_until window_gone Mirvane || fail "Cacher Mirvane did not hide the window"
menu_click "Capture d'écran"
wait_until said "screenshot refused" || fail "no screenshot was asked for"
wait_until window_shown Mirvane || fail "no message box came up"
[[ -z $(sway_window CaptureRectForm) ]] || fail "a capture window came up without a picture"
wl-paste --list-types >/dev/null 2>&1 && fail "the clipboard holds $(wl-paste --list-types)"
[[ -n ${MIRVANE_SCREENSHOT:-} ]] && grim "$MIRVANE_SCREENSHOT"
swaymsg '[title="^Mirvane$"] kill' >/dev/null
wait_until window_gone Mirvane || fail "the message box did not close"
kill -0 "$mirvane_pid" 2>/dev/null || fail "the program ended with the message box"

menu_click Quitter
wait_until eval '! kill -0 $mirvane_pid 2>/dev/null' || fail "Quitter did not end the program"
wait_until eval 'grep -q "^closed /org/freedesktop/portal/desktop/session/" "$work/portal.out"' \
    || fail "Quitter left the shortcut session open"
echo "PASS: shortcut bound with its description and Control+F5, activation shows the hidden window and keeps a shown one, Quitter closes the session"
