#!/usr/bin/env bash
# Mirvane in a headless GNOME Shell session (Wayland) with the AppIndicator
# extension, driven from outside as a user would: the pointer through Mutter's
# remote desktop interface, the shell's own view of its windows and panel
# through Eval (opened by a small extension of the test's own).
#  1. Started, Mirvane shows its window and its tray icon, nothing else: no
#     other window, no notification.
#  2. The window maps at its stored size (frame included), the same after a
#     hide/show from the tray and after two `mirvane --toggle`.
#  3. The icon is in the panel; a click there opens Mirvane's menu, whose
#     entries hide and show the window, capture, show the clipboard's picture
#     ("Presse-papier") and quit.
#  4. Captures through GNOME's screenshot portal put exactly the dragged
#     pixels on the clipboard, for wl-paste: started from the tray with the
#     window hidden, from `mirvane --capture`, and with the window shown.
#  5. The status bar says which way Ctrl+F5 works, as a screen reader reads
#     it. GNOME 43 has no global shortcuts: at first another custom shortcut
#     holds Ctrl+F5, so Mirvane asks nothing and names that shortcut. GNOME
#     48's portal has them: its dialog offers Ctrl+F5 at the first start;
#     cancelled, the key is not bound and the status bar says so. The menu
#     entry (the desktop entry's Exec line) brings the hidden window back.
#  6. "Quitter" from the tray menu saves mirvane.ini; so does the session's
#     end (SIGTERM).
#  7. The loupe, through GNOME's screen sharing (PipeWire): the share dialog
#     answered once, the view checked pixel by pixel at zoom 1 and 3, at two
#     pointer places and at the monitor's edge; closing the loupe ends the
#     share; a second loupe opens without a dialog; a share stopped from the
#     desktop's indicator, or a cancelled dialog, gives a French message and
#     no loupe.
#  8. Ctrl+F5 through GNOME's custom shortcuts, run by GNOME's settings
#     daemon (gsd-media-keys): with the key free, the next start asks once;
#     "Non" binds nothing and is kept across a restart. Asked again (a new
#     copy), "Oui" adds one entry "Mirvane" running this copy with --toggle;
#     Ctrl+F5 typed then shows the hidden window with the keyboard's focus,
#     and again hides it. A
#     restart asks nothing and adds nothing; --forget-shortcut removes the
#     entry and the running Mirvane's status bar follows.
#  8. GNOME 48 instead, Ctrl+F5 through the global shortcuts portal: the next
#     start's dialog offers "Afficher la fenêtre de Mirvane" on Ctrl+F5; added,
#     GNOME keeps that one shortcut for Mirvane's desktop entry, no custom
#     shortcut and no question of Mirvane's come, the status bar says the key
#     is the desktop's; Ctrl+F5 typed shows the hidden window with the
#     keyboard's focus. A restart binds it again without a dialog.
# The screen shows a picture whose pixels give their own coordinates. The
# first capture's consent is given beforehand in the permission store, as
# the user's "Allow" would. Mirvane's desktop entry is installed for the
# user, its commands the copy under test, as a local install puts it: GNOME
# 48's portal knows a program by its entry.
# Usage: gnome_session.sh PATH/TO/mirvane PATH/TO/atspi_reader.py PATH/TO/example.mirvane.Mirvane.desktop PATH/TO/coord_check
set -u

usage="usage: gnome_session.sh MIRVANE ATSPI_READER DESKTOP_ENTRY COORD_CHECK"
program=$(readlink -f "${1:?$usage}")
reader=$(readlink -f "${2:?$usage}")
entry=$(readlink -f "${3:?$usage}")
coord_check=$(readlink -f "${4:?$usage}")
here=$(dirname "$(readlink -f "$0")")
source "$here/lib.sh"
session_tools=(gnome-shell gsettings gdbus /usr/bin/python3 wl-paste convert compare identify perl jq pipewire wireplumber
               /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-gnome /usr/libexec/gsd-media-keys)
[[ -d /usr/share/gnome-shell/extensions/ubuntu-appindicators@ubuntu.com ]] \
    || skip "the AppIndicator extension (gnome-shell-extension-appindicator) is not installed"
require_atspi_python
enter_desktop_session "$@"

source "$here/gnome.sh"
coded_picture 1280 800
mkdir -p "$XDG_DATA_HOME/applications" \
    && sed "s#^\(Try\)\?Exec=mirvane#\1Exec=$work/app/mirvane#" "$entry" >"$XDG_DATA_HOME/applications/${entry##*/}" \
    || fail "could not install the desktop entry"
start_gnome "$work/coded.png" ubuntu-appindicators@ubuntu.com
# Whether the desktop's portal binds global shortcuts (GNOME 48) or not
# (GNOME 43, where its settings daemon runs custom shortcuts).
portal_keys=0
gdbus call --session --dest org.freedesktop.portal.Desktop --object-path /org/freedesktop/portal/desktop \
    --method org.freedesktop.DBus.Properties.Get org.freedesktop.portal.GlobalShortcuts version >/dev/null 2>&1 \
    && portal_keys=1

# The panel button of the (only) status notifier item.
tray='Object.entries(Main.panel.statusArea).find(([k]) => k.startsWith("appindicator"))?.[1]'
centre='(a => { const [x, y] = a.get_transformed_position(), [w, h] = a.get_transformed_size();
                return [Math.round(x + w / 2), Math.round(y + h / 2)].join(" "); })'
click() { drive move "$1" "$2"; drive press; drive release; }
# on_desktop: out of the overview, which GNOME 48 shows here once no window
# is left (Mirvane's hidden): the user works on the desktop, captures it and
# types shortcuts there (GNOME runs an application's shortcuts there only).
on_desktop() {
    wait_for 45 eval 'js "Main.overview.hide()" >/dev/null; [[ $(js "Main.actionMode") == 1 ]]' \
        || fail "the shell stays in mode $(js "Main.actionMode")"
}
# tray_choose LABEL: a click on the icon opens the menu; a click on LABEL.
tray_choose() {
    local label at
    label=$(jq -n --arg l "$1" '$l')
    js "(b => b.menu.close())($tray)" >/dev/null
    on_desktop
    at=$(js "$centre($tray)" | jq -r .) || fail "no tray icon in the panel"
    # On a loaded machine a click may land while the shell still closes the
    # last menu: as a user would, click again when nothing opened.
    local try
    for try in 1 2 3; do
        click $at
        wait_for 15 eval '[[ $(js "$tray.menu.isOpen") == true ]]' && break
        (( try < 3 )) || fail "a click on the icon opened no menu"
    done
    # The menu closes once an entry took the click; on a loaded machine a
    # click may come while the menu still opens: then it is given again.
    # While the menu still opens, GNOME 48 may have placed no entry yet (NaN).
    entry_at() {
        at=$(js "(b => { const i = b.menu._getMenuItems().find(i => i.label && i.label.text.replace(/_/g, \"\") === $label);
                         return i ? $centre(i) : null; })($tray)" | jq -r .)
        [[ $at == null || $at =~ ^-?[0-9]+\ -?[0-9]+$ ]]
    }
    for try in 1 2 3; do
        wait_for 15 entry_at || fail "the tray menu's '$1' is at '$at'"
        [[ -n $at && $at != null ]] || fail "the tray menu has no entry '$1'"
        click $at
        wait_for 15 eval '[[ $(js "$tray.menu.isOpen") == false ]]' && return 0
    done
    fail "a click on the menu's '$1' did not choose it"
}
# drag X1 Y1 X2 Y2 on the capture window, once it is up.
drag() {
    wait_for 45 window_shown CaptureRectForm || fail "the capture window did not come up"
    [[ $(window_line CaptureRectForm | awk '{ print $(NF-3), $(NF-2), $(NF-1), $NF }') == "0 0 1280 800" ]] \
        || fail "the capture window is not over the screen: $(window_line CaptureRectForm)"
    drive move "$1" "$2"
    drive press
    drive move $(( ($1 + $3) / 2 )) $(( ($2 + $4) / 2 ))
    drive move "$3" "$4"
    drive release
    wait_for 45 window_gone CaptureRectForm || fail "the capture window stayed up"
}
captured() {
    wait_for 45 clipboard_holds_area "$@" \
        || fail "the clipboard does not hold the ${3}x$4 pixels at $1,$2 ($(wl-paste --list-types 2>&1 | tr '\n' ' '))"
}

# GNOME's settings daemon for keys runs the custom shortcuts.
/usr/libexec/gsd-media-keys >"$work/gsd-media-keys.log" 2>&1 &
bg_pids+=($!)
# GNOME's custom keyboard shortcuts, "NAME COMMAND BINDING" a line.
media_keys=org.gnome.settings-daemon.plugins.media-keys
custom_shortcuts() {
    local path
    for path in $(gsettings get $media_keys custom-keybindings | tr -d "[],'" | sed 's/@as//'); do
        echo "$(gsettings get "$media_keys.custom-keybinding:$path" name)" \
             "$(gsettings get "$media_keys.custom-keybinding:$path" command)" \
             "$(gsettings get "$media_keys.custom-keybinding:$path" binding)"
    done
}
# Another program's shortcut holds Ctrl+F5 at first, as the user set it
# (where custom shortcuts are Mirvane's way).
notes=/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/
if (( !portal_keys )); then
    gsettings set $media_keys custom-keybindings "['$notes']" \
        && gsettings set "$media_keys.custom-keybinding:$notes" name 'Notes' \
        && gsettings set "$media_keys.custom-keybinding:$notes" command 'true' \
        && gsettings set "$media_keys.custom-keybinding:$notes" binding '<Control>F5' \
        || fail "could not set the user's own shortcut"
fi
# GNOME 48's dialog before a program binds global shortcuts.
shortcuts_dialog() { /usr/bin/python3 "$here/share_dialog.py" gnome-shortcuts "$@" 2>&1; }

# The first capture's consent, as the user's "Allow".
gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore \
    --object-path /org/freedesktop/impl/portal/PermissionStore \
    --method org.freedesktop.impl.portal.PermissionStore.SetPermission screenshot true screenshot '' "['yes']" \
    >/dev/null || fail "the permission store did not take the screenshot consent"

# The shell's notifications, "SOURCE: TITLE" each.
notifications() {
    js 'Main.messageTray.getSources().flatMap(s => s.notifications.map(n => s.title + ": " + n.title))' | jq -r '.[]'
}
notified_before=$(notifications)
# What Mirvane shows is read through the session's accessibility bus.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_mirvane
first_size=$(window_size Mirvane)
if [[ $first_size != 420x300 && $portal_keys == 1 ]]; then
    # GNOME 48, on a loaded machine, has been seen to give the frame of a
    # window that draws its own title bar a moment before it takes the
    # window's first geometry; a second look within a second must find it
    # right, and the first look stays in the log.
    note "the window's frame first read ${first_size:-nowhere}: $(windows | tr '\n' ';')"
    for _ in $(seq 10); do sleep 0.1; first_size=$(window_size Mirvane); [[ $first_size == 420x300 ]] && break; done
fi
[[ $first_size == 420x300 ]] || fail "the window first maps ${first_size:-nowhere}, stored 420x300 ($(windows | tr '\n' ';'))"
wait_for_item
# 5. The status bar's note, read as a screen reader reads it.
status_bar() { /usr/bin/python3 "$reader" named Mirvane label 2>/dev/null | grep -vx end; }
says() { status_bar | grep -qxF "$1"; }
taken="Ctrl+F5 est pris par « Notes »"
unbound="Ctrl+F5 non attribué : voir l'aide"
if (( portal_keys )); then
    answer=$(shortcuts_dialog cancel 60) || fail "GNOME's shortcuts dialog: $answer"
    wait_for 45 window_gone "Add Keyboard Shortcuts" || fail "GNOME's shortcuts dialog stayed up"
    wait_for 45 says "$unbound" || fail "with the dialog cancelled the status bar says '$(status_bar)', not '$unbound'"
else
    wait_for 45 says "$taken" || fail "the status bar says '$(status_bar)', not '$taken'"
fi
wait_for 45 eval '[[ $(js "$tray ? 1 : 0") == 1 ]]' || fail "the tray icon is not in the panel"
# 1. Nothing beyond the window and the icon (a dialog would have come with them).
[[ $(windows) == "$(window_line Mirvane)" ]] || fail "other windows came up: $(windows | tr '\n' ';')"
new_notes=$(comm -13 <(sort <<<"$notified_before") <(notifications | sort))
[[ -z $new_notes ]] || fail "a notification came up: $new_notes"

note "tray menu: hide and show"
# 2 and 3. The menu from the panel hides and shows; the size stays.
tray_choose "Cacher Mirvane"
wait_for 45 window_gone Mirvane || fail "Cacher Mirvane did not hide the window"
tray_choose Mirvane
wait_for 45 window_shown Mirvane || fail "Mirvane did not show the window again"
[[ $(window_size Mirvane) == 420x300 ]] || fail "after a hide/show the window is $(window_size Mirvane), stored 420x300"
"$app/mirvane" --toggle || fail "mirvane --toggle failed"
wait_for 45 window_gone Mirvane || fail "mirvane --toggle did not hide the window"
"$app/mirvane" --toggle || fail "mirvane --toggle failed"
wait_for 45 window_shown Mirvane || fail "mirvane --toggle did not show the window"
[[ $(window_size Mirvane) == 420x300 ]] || fail "after --toggle the window is $(window_size Mirvane), stored 420x300"
# 5. The menu entry, as the desktop runs it: its Exec line with the hidden
# window.
"$app/mirvane" --hide || fail "mirvane --hide failed"
wait_for 45 window_gone Mirvane || fail "mirvane --hide did not hide the window"
read -r -a command < <(sed -n 's/^Exec=//p' "$entry" | head -n 1)
[[ ${command[0]:-} == mirvane ]] || fail "the desktop entry runs '${command[*]}'"
"$app/mirvane" "${command[@]:1}" || fail "the desktop entry's command failed"
wait_for 45 window_shown Mirvane || fail "the desktop entry's command did not show the hidden window"

note "captures"
# 4. Three captures, each of another area; the window is hidden for the
# first two.
tray_choose "Cacher Mirvane"
wait_for 45 window_gone Mirvane || fail "Cacher Mirvane did not hide the window"
tray_choose "Capture d'écran"
drag 100 450 300 600
captured 100 450 200 150
on_desktop
"$app/mirvane" --capture || fail "mirvane --capture failed"
drag 60 650 310 770
captured 60 650 250 120
tray_choose Mirvane
wait_for 45 window_shown Mirvane || fail "Mirvane did not show the window again"
tray_choose "Capture d'écran"
drag 950 580 1150 720
captured 950 580 200 140
window_shown Mirvane || fail "the window did not stay shown"
# 3. The viewer from the panel's menu, then closed as its title bar would.
tray_choose Presse-papier
wait_for 45 window_shown Presse-Papier || fail "Presse-papier did not show the clipboard's picture"
close_window Presse-Papier
wait_for 45 window_gone Presse-Papier || fail "the clipboard viewer did not close"
if [[ -n ${MIRVANE_SCREENSHOT:-} ]]; then
    at=$(js "$centre($tray)" | jq -r .) && click $at
    wait_for 45 eval '[[ $(js "$tray.menu.isOpen") == true ]]'
    gdbus call --session --dest org.gnome.Shell.Screenshot --object-path /org/gnome/Shell/Screenshot \
        --method org.gnome.Shell.Screenshot.Screenshot false false "$work/screen.png" >/dev/null \
        && cp "$work/screen.png" "$MIRVANE_SCREENSHOT"
    js "$tray.menu.close()" >/dev/null
fi

note "loupe"
# 7. The loupe follows the pointer through GNOME's screen sharing.
share_dialog() { /usr/bin/python3 "$here/share_dialog.py" gnome "$@" 2>&1; }
shell_screenshot() {
    gdbus call --session --dest org.gnome.Shell.Screenshot --object-path /org/gnome/Shell/Screenshot \
        --method org.gnome.Shell.Screenshot.Screenshot false false "$1" >/dev/null
}
choose() { tray_choose "$@"; }
# Once the loupe is up, the view's top-left on the screen is view_x, view_y
# (Qt draws the frame there: a 30-pixel title bar, 3 pixels on the other sides).
# The loupe is first moved to the work area's top left, out of the places
# looked at, as a user would: GNOME 43 puts it there, GNOME 48 centres it.
loupe_placed() {
    local corner
    corner=$(js '(a => a.x + " " + a.y)(global.workspace_manager.get_active_workspace().get_work_area_for_monitor(0))' \
             | jq -r .)
    js "global.get_window_actors().map(a => a.meta_window).filter(w => w.get_title() === \"Loupe\")
        .forEach(w => w.move_frame(true, ${corner% *}, ${corner#* }))" >/dev/null
    wait_for 45 eval '[[ $(window_line Loupe | awk "{ print \$(NF-3), \$(NF-2) }") == "$corner" ]]' \
        || fail "the loupe stays at $(window_line Loupe), not at the work area's top left $corner"
    read -r loupe_x loupe_y _ < <(window_line Loupe | awk '{ print $(NF-3), $(NF-2) }')
    view_x=$((loupe_x + 3 + 8)) view_y=$((loupe_y + 30 + 8))
}
# check_loupe X Y ZOOM: with the pointer at X,Y the view shows, ZOOM times
# enlarged, the square whose top-left is the pointer, kept on the monitor:
# every pixel of the view checked on the screen.
check_loupe() {
    local x=$1 y=$2 side=$((200 / $3)) sx sy
    sx=$(( x < 1280 - side ? x : 1280 - side )) sy=$(( y < 800 - side ? y : 800 - side ))
    for _ in $(seq 20); do
        # The loupe draws at a step that finds the pointer moved.
        drive move $((x - 1)) "$y"
        drive move "$x" "$y"
        sleep 0.5
        shell_screenshot "$work/screen.png" \
            && convert "$work/screen.png" -crop "200x200+$view_x+$view_y" +repage "$work/view.png" \
            && "$coord_check" loupe "$work/view.png" "$sx" "$sy" "$side" >"$work/loupe.log" && return 0
    done
    fail "the loupe, pointer at $x,$y, zoom $3 (square $sx,$sy side $side, view at $view_x,$view_y): $(cat "$work/loupe.log")"
}
tray_choose "Cacher Mirvane"
wait_for 45 window_gone Mirvane || fail "Cacher Mirvane did not hide the window"
tray_choose Loupe
answer=$(share_dialog share 60) || fail "the share dialog: $answer"
loupe_shown
# Away from the loupe (GNOME puts it at the top left) and the top bar; then
# the bottom-right corner.
for place in "500 150" "900 400" "1279 799"; do check_loupe $place 1; done
# Two clicks on the zoom's track right of its thumb, apart (not a double
# click): 1, then 2, then 3.
for _ in 1 2; do
    click $((view_x - 8 + 140)) $((view_y - 8 + 222))
    sleep 1
done
for place in "500 150" "900 400" "1279 799"; do check_loupe $place 3; done
# With the pointer over the loupe, the view stands still and the search
# animation plays over it: the view's own surface steps aside for it.
animation_place() (
    set -o pipefail
    shell_screenshot "$work/screen.png" \
        && convert "$work/screen.png" -crop "16x16+$((view_x - 8 + 96))+$((view_y - 8 + 104))" +repage rgb:- | md5sum
)
animation_shown() { [[ $(animation_place) != "$still" ]]; }
still=$(animation_place) || fail "no screenshot of the loupe"
drive move $((view_x + 20)) $((view_y + 20))
wait_for 10 animation_shown \
    || fail "with the pointer over the loupe, the search animation does not show over the view"
# Closing ends the share; a second loupe opens without a dialog.
close_loupe
loupe_kept check_loupe 300 500 1
# Stopped from the desktop's sharing indicator, the share ends the loupe,
# which says so.
tray_choose Loupe
loupe_shown
js '[...Main.panel.statusArea.screenSharing._handles].filter(h => String(h).includes("ScreenCastSession"))
    .forEach(h => h.stop())' >/dev/null
loupe_message "Le partage de l'écran s'est arrêté."
loupe_refused

press() { /usr/bin/python3 "$reader" press Mirvane "push button" "$1" 2>/dev/null; }
quit_mirvane() { "$app/mirvane" --quit || fail "mirvane --quit failed"; ended_and_saved --quit; }
not_asked() {
    sleep 3
    [[ $(windows | grep -c "^Mirvane ") == 1 ]] || fail "$1: a question came up: $(windows | tr '\n' ';')"
}
focused() { [[ $(js 'global.display.focus_window ? global.display.focus_window.get_title() : null') == '"Mirvane"' ]]; }
if (( portal_keys )); then
    note "Ctrl+F5 through the desktop's global shortcuts portal"
    # 8 (GNOME 48). The next start offers the key again; added, it is bound.
    global_key="Ctrl+F5 : raccourci global du bureau"
    application=org.gnome.settings-daemon.global-shortcuts.application:/org/gnome/settings-daemon/global-shortcuts/example.mirvane.Mirvane/
    global_shortcuts() {
        gsettings get org.gnome.settings-daemon.global-shortcuts applications
        gsettings get "$application" shortcuts
    }
    expected="['example.mirvane.Mirvane']"$'\n'"[('Hotkey1', {'shortcuts': <['<Control>F5']>, 'description': <'Afficher la fenêtre de Mirvane'>})]"
    quit_mirvane
    restart_mirvane
    offered=$(shortcuts_dialog add 60) || fail "GNOME's shortcuts dialog did not come again: $offered"
    [[ $offered == "Afficher la fenêtre de Mirvane|Ctrl+F5" ]] || fail "GNOME's shortcuts dialog offers '$offered'"
    wait_for 45 says "$global_key" || fail "after Add the status bar says '$(status_bar)', not '$global_key'"
    [[ $(global_shortcuts) == "$expected" ]] || fail "GNOME's global shortcuts hold '$(global_shortcuts)', not '$expected'"
    not_asked "with the portal's key"
    [[ -z $(custom_shortcuts) ]] || fail "a custom shortcut came besides: $(custom_shortcuts)"
    "$app/mirvane" --hide || fail "mirvane --hide failed"
    wait_for 45 window_gone Mirvane || fail "mirvane --hide did not hide the window"
    on_desktop
    drive chord 29 63
    wait_for 45 window_shown Mirvane || fail "Ctrl+F5 did not show the hidden window"
    wait_for 45 focused || fail "the window shown by Ctrl+F5 is not ready for the keyboard"
    quit_mirvane
    restart_mirvane
    answer=$(shortcuts_dialog absent 10) || fail "the start after Add asked again: $answer"
    wait_for 45 says "$global_key" || fail "at the next start the status bar says '$(status_bar)', not '$global_key'"
    [[ $(global_shortcuts) == "$expected" ]] || fail "the next start left '$(global_shortcuts)', not '$expected'"
    if [[ -n ${MIRVANE_SCREENSHOT:-} ]]; then
        shell_screenshot "$work/screen.png" && cp "$work/screen.png" "${MIRVANE_SCREENSHOT%.png}-keys.png"
    fi
    quit_mirvane
    restart_mirvane "the window did not appear after the shortcuts' tests"
else
    note "Ctrl+F5 through GNOME's custom shortcuts"
    # 8. The key freed; the next start asks.
    gsettings set $media_keys custom-keybindings "[]" && gsettings reset-recursively "$media_keys.custom-keybinding:$notes" \
        || fail "could not remove the user's own shortcut"
    # asked ANSWER: the question is up over the window; ANSWER given as a click would.
    asked() {
        wait_for 45 eval '[[ $(windows | grep -c "^Mirvane ") == 2 ]]' || fail "no question came up: $(windows | tr '\n' ';')"
        wait_for 45 press "$1" || fail "the question has no button '$1'"
        wait_for 45 eval '[[ $(windows | grep -c "^Mirvane ") == 1 ]]' || fail "the question stayed up after '$1'"
    }
    no_key="Pas de Ctrl+F5 ici : voir l'aide"
    bound_here="Ctrl+F5 : raccourci clavier de GNOME"
    quit_mirvane
    restart_mirvane
    asked Non
    wait_for 45 says "$no_key" || fail "after Non the status bar says '$(status_bar)'"
    [[ -z $(custom_shortcuts) ]] || fail "Non bound a shortcut: $(custom_shortcuts)"
    quit_mirvane
    restart_mirvane
    not_asked "after Non"
    # A new copy's first start: "Oui".
    quit_mirvane
    sed -i '/^ctrlf5asked=/d' "$app/mirvane.ini"
    restart_mirvane
    asked Oui
    wait_for 45 says "$bound_here" || fail "after Oui the status bar says '$(status_bar)'"
    expected="'Mirvane' \"'$app/mirvane' '--toggle'\" '<Control>F5'"
    [[ $(custom_shortcuts) == "$expected" ]] || fail "GNOME's shortcuts hold '$(custom_shortcuts)', not '$expected'"
    "$app/mirvane" --hide || fail "mirvane --hide failed"
    wait_for 45 window_gone Mirvane || fail "mirvane --hide did not hide the window"
    # Ctrl+F5 typed (evdev 29 and 63): shown, then hidden again.
    drive chord 29 63
    wait_for 45 window_shown Mirvane || fail "Ctrl+F5 did not show the hidden window ($(tail -n 3 "$work/gsd-media-keys.log" | tr '\n' ' '))"
    wait_for 45 focused || fail "the window shown by Ctrl+F5 is not ready for the keyboard"
    drive chord 29 63
    wait_for 45 window_gone Mirvane || fail "a second Ctrl+F5 did not hide the window"
    quit_mirvane
    restart_mirvane
    not_asked "the start after Oui"
    wait_for 45 says "$bound_here" || fail "at the next start the status bar says '$(status_bar)'"
    [[ $(custom_shortcuts) == "$expected" ]] || fail "the next start left '$(custom_shortcuts)', not '$expected'"
    forgot=$("$app/mirvane" --forget-shortcut) || fail "mirvane --forget-shortcut failed"
    [[ $forgot == *"est retiré"* ]] || fail "mirvane --forget-shortcut says '$forgot'"
    [[ -z $(custom_shortcuts) ]] || fail "--forget-shortcut left '$(custom_shortcuts)'"
    wait_for 45 says "$no_key" || fail "after --forget-shortcut the status bar says '$(status_bar)'"
    quit_mirvane
    restart_mirvane "the window did not appear after the shortcuts' tests"
fi

note "quit and session end"
# 6. Quitter saves; so does the session's end.
tray_choose Quitter
ended_and_saved Quitter
grep -q '^width=520' "$app/mirvane.ini" && grep -q '^height=400' "$app/mirvane.ini" \
    || fail "the stored size changed: $(tr '\n' ' ' <"$app/mirvane.ini")"
restart_mirvane
[[ $(window_size Mirvane) == 420x300 ]] || fail "the second start maps $(window_size Mirvane), stored 420x300"
kill -TERM "$mirvane_pid"
ended_and_saved "the session's end"
if (( portal_keys )); then
    keys_said="the status bar says Ctrl+F5 is unbound when GNOME's dialog is cancelled, Ctrl+F5 through the global
shortcuts portal (added from GNOME's dialog under Mirvane's desktop entry, described in French, typed it shows the
window, bound again without a dialog)"
else
    keys_said="the status bar names what holds Ctrl+F5, Ctrl+F5 through GNOME's custom shortcuts (asked once, Non
kept, Oui binds one entry, typed it shows and hides, forgotten on request)"
fi
echo "PASS: GNOME Shell $gnome_version: window and tray icon only, 420x300 at first map and after hide/show and" \
     "--toggle, the menu entry shows the hidden window, the viewer opens from the panel, the panel's menu hides and" \
     "shows, three captures pixel-exact on the clipboard (tray with the window hidden, --capture, window shown), the" \
     "loupe through the screen share (zoom 1 and 3, three places each, the share ended with it, kept for a second" \
     "loupe, stopped from the desktop or refused with a message), ${keys_said//$'\n'/ }, Quitter and the" \
     "session's end save"
