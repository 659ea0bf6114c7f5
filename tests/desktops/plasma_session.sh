#!/usr/bin/env bash
# Mirvane in a headless KDE Plasma session (Wayland; 5.27 or 6.3): KWin and the
# Plasma panel, whose system tray hosts status notifier items, with KDE's
# desktop portals; KWin's own view of its windows through KWin scripts, the
# pointer and keys through KWin's fake input, the tray icon found where the
# panel shows it through the session's accessibility bus, its menu opened by
# a right click there and chosen from with the keys.
#  1. Started, Mirvane brings its window and tray item, nothing else: no
#     shortcuts dialog, at the first start nor at the second (Plasma 6.3's
#     portal opens System Settings' shortcuts page as it binds: once, at the
#     first start, as it does for a user; a stand-in notes it here).
#  2. The window keeps its size (its own: KWin's title bar comes on top) at
#     the first map, after a hide/show from the tray and after --toggle.
#  3. The item is in the tray with its title; a right click on its icon in
#     the panel opens its menu, whose entries hide, show, capture, show the
#     clipboard's picture ("Presse-papier") and quit.
#  4. Captures through KDE's screenshot portal put exactly the dragged pixels
#     on the clipboard, for wl-paste: from the tray with the window hidden,
#     from `mirvane --capture`, and with the window shown. Where KWin
#     composites without OpenGL (KWin 6 on a machine with no graphics
#     device), it takes no screenshots: the capture then gives a French
#     message, no capture window and nothing on the clipboard.
#  5. Control+F5 through the portal: registered once with kglobalaccel with
#     its French description, found by ListShortcuts at the next start and
#     never bound again; fired through kglobalaccel, and typed on the
#     keyboard, it shows the hidden window.
#  6. "Quitter" from the tray menu saves mirvane.ini; so does the session's
#     end (SIGTERM).
#  7. The loupe through KDE's screen sharing (PipeWire): the share dialog
#     answered once, the share runs while the loupe is open and ends with it,
#     a second loupe opens without a dialog, a cancelled dialog gives a French
#     message and no loupe. (KWin's virtual screen sends the cursor's place
#     but no picture, so the view itself is checked in the GNOME test.)
#     Without OpenGL KWin 6 shares no screen either: the share, asked once
#     and answered, fails with a French message, and no loupe opens.
# Usage: plasma_session.sh PATH/TO/mirvane PATH/TO/kwin_pointer PATH/TO/atspi_reader.py
set -u

usage="usage: plasma_session.sh MIRVANE KWIN_POINTER ATSPI_READER"
program=$(readlink -f "${1:?$usage}")
kwin_pointer=$(readlink -f "${2:?$usage}")
reader=$(readlink -f "${3:?$usage}")
here=$(dirname "$(readlink -f "$0")")
source "$here/lib.sh"
session_tools=(kwin_wayland plasmashell gdbus /usr/bin/python3 wl-paste wl-copy convert compare identify perl jq pipewire
               wireplumber pw-cli
               /usr/libexec/xdg-desktop-portal /usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde)
/usr/bin/python3 -c 'import gi' 2>/dev/null || skip "python3-gi is not installed"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"
enter_desktop_session "$@"

export XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true WAYLAND_DISPLAY=wayland-0
use_plasma
# Never a locked screen in the middle of a test.
printf '[Daemon]\nAutolock=false\nLockOnResume=false\n' >"$XDG_CONFIG_HOME/kscreenlockerrc"
# KDE's portal back end, started by the bus when it is first asked for (KWin
# 6 asks for the portals as it starts), runs through a script of the test's:
# what it is asked goes to its log, its dialogs are read through the
# accessibility bus.
portal_kde=/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde
printf '#!/bin/sh\nQT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec %s >>%s 2>&1\n' "$portal_kde" "$work/portal-kde.log" \
    >"$work/portal-kde.sh"
chmod +x "$work/portal-kde.sh"
mkdir -p "$bus_data_home/dbus-1/services"
printf '[D-BUS Service]\nName=org.freedesktop.impl.portal.desktop.kde\nExec=%s\n' "$work/portal-kde.sh" \
    >"$bus_data_home/dbus-1/services/org.freedesktop.impl.portal.desktop.kde.service"
gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.ReloadConfig >/dev/null || fail "the session bus did not read the portal's script"
# Plasma 6.3's portal opens System Settings' shortcuts page each time it binds
# (what a user sees at Mirvane's first start there); System Settings is not
# installed here, and a stand-in notes each page asked for.
printf '#!/bin/sh\necho "$1" >>%s\n' "$work/settings-opened" >"$work/settings.sh"
chmod +x "$work/settings.sh"
mkdir -p "$XDG_DATA_HOME/applications"
printf '[Desktop Entry]\nType=Application\nName=Configuration\nNoDisplay=true\nExec=%s %%u\nMimeType=x-scheme-handler/systemsettings;\n' \
    "$work/settings.sh" >"$XDG_DATA_HOME/applications/mirvane-test-settings.desktop"
printf '[Default Applications]\nx-scheme-handler/systemsettings=mirvane-test-settings.desktop\n' \
    >"$XDG_CONFIG_HOME/mimeapps.list"
settings_pages() { cat "$work/settings-opened" 2>/dev/null; }
# Everything started on the bus gets the session's variables before KWin starts.
session_environment HOME XDG_RUNTIME_DIR XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_CURRENT_DESKTOP \
    XDG_SESSION_TYPE DBUS_SYSTEM_BUS_ADDRESS KDE_FULL_SESSION KDE_SESSION_VERSION WAYLAND_DISPLAY \
    ${XDG_MENU_PREFIX:+XDG_MENU_PREFIX}

# PipeWire carries the shared screen; its session manager links the
# loupe's stream to it.
pipewire >"$work/pipewire.log" 2>&1 &
bg_pids+=($!)
wait_long test -S "$XDG_RUNTIME_DIR/pipewire-0" || fail "PipeWire did not start"
wireplumber >"$work/wireplumber.log" 2>&1 &
bg_pids+=($!)

# The packaged KWin carries a file capability a test machine cannot grant; a
# plain copy runs without it.
cp /usr/bin/kwin_wayland "$work/kwin_wayland"
kwin_up() { [[ -S $XDG_RUNTIME_DIR/wayland-0 ]] && bus_has org.kde.KWin; }
start_desktop KWin "$work/kwin.log" kwin_up env KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
    "$work/kwin_wayland" --virtual --width 1280 --height 800 --socket wayland-0

note "starting the panel"
# The panel tells the accessibility bus where it shows each icon.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=wayland plasmashell --no-respawn >"$work/plasmashell.log" 2>&1 &
bg_pids+=($!)
wait_long bus_has org.kde.StatusNotifierWatcher || fail "no tray host came up"
screen_width=1280 screen_height=800
start_pointer "$kwin_pointer"

# Windows as KWin sees them: "TITLE W H CW CH" per line, the outer size
# (KWin's title bar included) and the program's own.
windows() {
    kwin_script "$kwin_windows"'.forEach(c => { if (c.minimized || c.hidden) return;
        const g = c.frameGeometry, i = c.clientGeometry || c.clientSize || c.bufferGeometry;
        print(c.caption + " " + g.width + " " + g.height + " " + i.width + " " + i.height); });'
}
window_line() { windows | grep -m1 "^$1 [1-9][0-9]* [1-9][0-9]* [0-9]* [0-9]*\$"; }
window_shown() { [[ -n $(window_line "$1") ]]; }
window_gone() { [[ -z $(window_line "$1") ]]; }
# window_size NAME: "OUTER_WxOUTER_H CLIENT_WxCLIENT_H"
window_size() { window_line "$1" | awk '{ print $(NF-3) "x" $(NF-2), $(NF-1) "x" $NF }'; }

note "starting KDE's portal"
gdbus call --session --dest org.freedesktop.impl.portal.desktop.kde --object-path /org/freedesktop/portal/desktop \
    --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1
wait_long bus_has org.freedesktop.impl.portal.desktop.kde || fail "KDE's portal back end did not start"
asked() { grep -c "$1 called with parameters" "$work/portal-kde.log"; }
accel() {
    gdbus call --session --dest org.kde.kglobalaccel --object-path "$1" --method "$2" "${@:3}" 2>/dev/null
}
# bound: the key daemon holds Mirvane's shortcut, in $component (Plasma
# 5.27's portal names it after the session's token, "mirvane").
bound() {
    local path
    for path in $(accel /kglobalaccel org.kde.KGlobalAccel.allComponents | grep -o "'/component/[^']*'" | tr -d "'"); do
        [[ $(accel "$path" org.kde.kglobalaccel.Component.allShortcutInfos) == *"'Hotkey1'"* ]] \
            && { component=$path; return 0; }
    done
    return 1
}

menu_up() { [[ -n $(kwin_script "$kwin_windows"'.forEach(c => { if (c.popupWindow) print("menu"); });') ]]; }
# press_keys CODE...: each key (Linux input code) pressed and released.
press_keys() { local code; for code; do pointer key "$code" 1; pointer key "$code" 0; done; }
down=108 enter=28
# panel_choose ENTRY: a right click on the tray icon opens the menu the
# panel draws from Mirvane's; Down as many times as it takes, then Enter.
panel_choose() {
    local steps x y w h
    steps=$(/usr/bin/python3 "$here/menu_steps.py" "$item_service" "$menu_path" "$1" 2>&1) \
        || fail "the tray menu: $steps"
    read -r x y w h < <(tray_icon_place)
    [[ -n ${h:-} ]] || fail "the panel shows no tray icon for Mirvane"
    pointer move $((x + w / 2)) $((y + h / 2))
    pointer press right
    pointer release right
    wait_for 45 menu_up || fail "a right click on the tray icon at $x,$y opened no menu"
    while (( steps-- > 0 )); do press_keys $down; done
    press_keys $enter
    wait_for 45 eval '! menu_up' || fail "the menu stayed open after choosing $1"
    pointer move 1279 0
}

# What Mirvane says is read through the accessibility bus too.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_mirvane
first=$(window_size Mirvane)
[[ ${first#* } == 420x300 ]] || fail "the window first maps $first (outer, own), stored 420x300"
wait_for_mirvane_item
[[ $(item_property Title) == *"'Mirvane'"* ]] || fail "the item's title is $(item_property Title)"

# 5. Control+F5 through the portal, found by ListShortcuts at each start.
# Plasma 5.27's portal binds the shortcut a session is created with, without
# a word: nothing more is asked. 6.3's binds only through BindShortcuts, and
# opens System Settings' shortcuts page for the program each time: asked
# once, at the first start, it shows the page once (as it does to a user).
wait_for 60 bound || fail "no shortcut of Mirvane's in kglobalaccel"
wait_for 60 eval '(( $(asked ListShortcuts) >= 1 ))' || fail "Mirvane did not ask ListShortcuts"
binds=$(asked BindShortcuts)
if (( plasma >= 6 )); then
    (( binds == 1 )) || fail "Mirvane bound its shortcut $binds times"
    bind_checked="Control+F5 bound once through the portal (which opened System Settings' page then, once)"
    wait_for 30 eval '[[ -n $(settings_pages) ]]' || fail "Plasma's portal opened no settings page as it bound"
    [[ $(settings_pages) == "systemsettings://kcm_keys/${component##*/}" ]] \
        || fail "Plasma's portal opened: $(settings_pages | tr '\n' ' ')"
else
    (( binds == 0 )) || fail "Mirvane bound its shortcut again (the settings' dialog opens)"
    bind_checked="Control+F5 given to the portal with its session, no shortcut dialog at either start"
fi
info=$(accel "$component" org.kde.kglobalaccel.Component.allShortcutInfos)
[[ $info == *"'Hotkey1'"* && $info == *"Afficher la fenêtre de Mirvane"* ]] \
    || fail "the shortcut is not described in French: $info"
# 1. Nothing beyond the window and the icon: the settings' dialog would have
# come with the portal's answers, which Mirvane has had once the key works.
panel_choose "Cacher Mirvane"
wait_for 45 window_gone Mirvane || fail "Cacher Mirvane did not hide the window"
accel "$component" org.kde.kglobalaccel.Component.invokeShortcut Hotkey1 >/dev/null \
    || fail "kglobalaccel could not fire Hotkey1"
wait_for 45 window_shown Mirvane || fail "Control+F5 (invoked) did not show the hidden window"
(( $(asked BindShortcuts) == binds )) || fail "Mirvane bound its shortcut again (the settings' dialog opens)"
others=$(other_windows)
[[ -z $others ]] || fail "other windows came up: $others"

# 2 and 3. The menu hides and shows; the size stays.
note "tray menu: hide and show"
[[ $(window_size Mirvane) == "$first" ]] || fail "after a hide/show the window is $(window_size Mirvane), first $first"
panel_choose "Cacher Mirvane"
wait_for 45 window_gone Mirvane || fail "Cacher Mirvane did not hide the window"
panel_choose Mirvane
wait_for 45 window_shown Mirvane || fail "Mirvane did not show the window again"
[[ $(window_size Mirvane) == "$first" ]] || fail "after a hide/show the window is $(window_size Mirvane), first $first"
"$app/mirvane" --toggle || fail "mirvane --toggle failed"
wait_for 45 window_gone Mirvane || fail "mirvane --toggle did not hide the window"
"$app/mirvane" --toggle || fail "mirvane --toggle failed"
wait_for 45 window_shown Mirvane || fail "mirvane --toggle did not show the window"
[[ $(window_size Mirvane) == "$first" ]] || fail "after --toggle the window is $(window_size Mirvane), first $first"
# 4. Three captures through KDE's screenshot portal, each of another area,
# compared with the portal's own picture of the screen just before (the
# pointer kept in a corner, away from them).
note "captures"
capture_window_up() { [[ $(window_size CaptureRectForm) == "1280x800 1280x800" ]]; }
capture_failed() { /usr/bin/python3 "$reader" named Mirvane label 2>/dev/null | grep -q "^La capture d'écran a"; }
# capture_up COMMAND...: starts a capture with COMMAND and waits for its
# window. On a loaded machine KDE's portal at times fails to read KWin's
# picture ("libpng error: Read Error" in its log) and Mirvane says the
# capture failed: the message is closed (and the window shown again if it
# was) and the capture asked for again.
capture_up() {
    local try shown=0
    window_shown Mirvane && shown=1
    for try in 1 2 3; do
        "$@"
        wait_for 45 eval 'capture_window_up || capture_failed' || break
        capture_window_up && return 0
        note "the portal gave no picture (try $try): asked again"
        close_window Mirvane
        wait_for 45 window_gone Mirvane || fail "the message did not close"
        if (( shown )); then
            panel_choose Mirvane
            wait_for 45 window_shown Mirvane || fail "Mirvane did not show the window again"
        fi
    done
    fail "the capture window is not over the screen: $(window_line CaptureRectForm)"
}
capture_command() { "$app/mirvane" --capture || fail "mirvane --capture failed"; }
# capture_drag X1 Y1 X2 Y2: on the capture window once it is up, then back to the corner.
capture_drag() {
    wait_for 45 capture_window_up || fail "the capture window is not over the screen: $(window_line CaptureRectForm)"
    pointer move "$1" "$2"
    pointer press
    pointer move $(( ($1 + $3) / 2 )) $(( ($2 + $4) / 2 ))
    pointer move "$3" "$4"
    pointer release
    pointer move 1279 0
    wait_for 45 window_gone CaptureRectForm || fail "the capture window stayed up"
}
# reference: the screen as the portal gives it, as $work/coded.png for clipboard_holds_area.
reference() { /usr/bin/python3 "$here/portal_screenshot.py" "$work/coded.png" || fail "the portal gave no picture"; }
captured() {
    wait_for 45 clipboard_holds_area "$@" \
        || fail "the clipboard does not hold the ${3}x$4 pixels at $1,$2 ($(wl-paste --list-types 2>&1 | tr '\n' ' '))"
}
# KWin takes screenshots (its ScreenShot2, which the portal uses) only while
# it composites with OpenGL: KWin 6 does so only on a DRM render node, which a
# machine without a graphics device (no /dev/dri) lacks, and there the portal
# answers every screenshot with 1. Then the capture from the hidden tray says
# so in French, with no capture window and nothing on the clipboard; the
# viewer is shown a picture copied there.
kwin_opengl() {
    [[ $(gdbus call --session --dest org.kde.KWin --object-path /Compositor --method org.freedesktop.DBus.Properties.Get \
        org.kde.kwin.Compositing compositingType 2>/dev/null) == *"'gl"* ]]
}
pointer move 1279 0
panel_choose "Cacher Mirvane"
wait_for 45 window_gone Mirvane || fail "Cacher Mirvane did not hide the window"
if kwin_opengl; then
    reference
    capture_up panel_choose "Capture d'écran"
    capture_drag 100 100 300 250
    captured 100 100 200 150
    capture_up capture_command
    capture_drag 60 400 310 520
    captured 60 400 250 120
    panel_choose Mirvane
    wait_for 45 window_shown Mirvane || fail "Mirvane did not show the window again"
    reference
    capture_up panel_choose "Capture d'écran"
    capture_drag 950 100 1150 240
    captured 950 100 200 140
    window_shown Mirvane || fail "the window did not stay shown"
    captures="three captures pixel-exact on the clipboard"
else
    note "KWin takes no screenshots here (it composites without OpenGL)"
    panel_choose "Capture d'écran"
    wait_for 45 says "La capture d'écran a été refusée." || fail "no message says the capture was refused"
    window_gone CaptureRectForm || fail "a capture window came up without a picture of the screen"
    ! has_png || fail "a picture reached the clipboard without a screenshot"
    [[ $(windows | grep -c '^Mirvane ') == 1 ]] || fail "not one message: $(windows | tr '\n' ';')"
    close_window Mirvane
    wait_for 45 window_gone Mirvane || fail "the message did not close"
    panel_choose Mirvane
    wait_for 45 window_shown Mirvane || fail "Mirvane did not show the window again"
    coded_picture 200 150
    wl-copy --type image/png <"$work/coded.png" || fail "wl-copy could not copy a picture"
    wait_for 45 has_png || fail "the copied picture is not on the clipboard"
    captures="a capture without screenshots refused with a French message"
fi
# 3. The viewer from the panel's menu, then closed.
panel_choose Presse-papier
wait_for 45 window_shown Presse-Papier || fail "Presse-papier did not show the clipboard's picture"
close_window Presse-Papier
wait_for 45 window_gone Presse-Papier || fail "the clipboard viewer did not close"

# 5. Control+F5 typed on the keyboard (KWin's fake input): KWin hands the
# bound key to Mirvane, which shows its hidden window.
note "Control+F5 typed"
panel_choose "Cacher Mirvane"
wait_for 45 window_gone Mirvane || fail "Cacher Mirvane did not hide the window"
left_ctrl=29 f5=63 # Linux input codes
pointer key $left_ctrl 1
pointer key $f5 1
pointer key $f5 0
pointer key $left_ctrl 0
wait_for 45 window_shown Mirvane || fail "Control+F5 typed did not show the hidden window"

# 7. The loupe through KDE's screen sharing.
note "loupe"
shares() { pw-cli ls Node 2>/dev/null | grep -c 'node.name = "kwin_wayland"'; }
share_dialog() {
    # Plasma 6.3's dialog shows its own buttons to no screen reader: it is
    # cancelled by closing it, as from its title bar.
    if [[ $1 == cancel ]] && (( plasma >= 6 )); then
        wait_for "$2" eval '[[ -n $(frame_place "Screen Sharing") ]]' || { echo "no share dialog came up"; return 1; }
        kwin_script "$kwin_windows.forEach(c => { if (c.caption.startsWith(\"Screen Sharing\")) c.closeWindow(); });" >/dev/null
        return 0
    fi
    /usr/bin/python3 "$here/share_dialog.py" kde "$@" 2>&1
}
# frame_place TITLE: "X Y W H" of the window's frame, KWin's title bar included.
frame_place() {
    kwin_script "$kwin_windows.forEach(c => { if (c.caption.startsWith(\"$1\")) {
        const f = c.frameGeometry; print([f.x, f.y, f.width, f.height].join(\" \")); } });" | head -n 1
}
choose() { panel_choose "$@"; }
panel_choose "Cacher Mirvane"
wait_for 45 window_gone Mirvane || fail "Cacher Mirvane did not hide the window"
panel_choose Loupe
# The screen's entry takes a click: its place is the dialog's contents (under
# KWin's title bar, no side borders) plus the entry's place in them.
answer=$(share_dialog screen 60) || fail "the share dialog: $answer"
read -r cw ch ex ey ew eh <<<"$answer"
read -r fx fy fw fh < <(frame_place "Screen Sharing")
[[ -n ${fh:-} ]] || fail "KWin shows no share dialog"
pointer move $((fx + (fw - cw) / 2 + ex + ew / 2)) $((fy + fh - ch + ey + eh / 2))
pointer press
pointer release
pointer move 1279 0
if kwin_opengl; then
    answer=$(share_dialog share 30) || fail "the share dialog: $answer"
    loupe_shown
    close_loupe
    loupe_kept
    loupe_refused
    loupe_checked="the loupe's screen share (answered once, ended with the loupe, kept for a second one, refused with a message)"
else
    # KWin 6 shares the screen only while it composites with OpenGL too: the
    # share, asked and answered, fails; Mirvane says so in French and opens
    # no loupe. (Plasma 6.3's dialog may start the share on the entry's click.)
    note "KWin shares no screen here (it composites without OpenGL)"
    share_dialog share 5 >/dev/null
    loupe_message "Le partage de l'écran a échoué."
    loupe_refused
    loupe_checked="the loupe's screen share asked once, failing (no OpenGL) and refused with a French message"
fi
panel_choose Mirvane
wait_for 45 window_shown Mirvane || fail "Mirvane did not show the window again"

if [[ -n ${MIRVANE_SCREENSHOT:-} ]]; then
    /usr/bin/python3 "$here/portal_screenshot.py" "$MIRVANE_SCREENSHOT" || note "no screenshot: the portal gave none"
fi

# 6. Quitter saves; so does the session's end; the second start binds nothing.
note "quit and session end"
panel_choose Quitter
ended_and_saved Quitter
grep -q '^width=520' "$app/mirvane.ini" && grep -q '^height=400' "$app/mirvane.ini" \
    || fail "the stored size changed: $(tr '\n' ' ' <"$app/mirvane.ini")"
lists=$(asked ListShortcuts)
restart_mirvane
wait_for 60 eval '(( $(asked ListShortcuts) > lists ))' || fail "Mirvane did not ask ListShortcuts at the second start"
first_item=$item_service
wait_for 45 eval '[[ -n $(mirvane_item) && $(mirvane_item) != "$first_item "* ]]' || fail "the second start registered no tray item"
wait_for_mirvane_item
panel_choose "Cacher Mirvane"
wait_for 45 window_gone Mirvane || fail "Cacher Mirvane did not hide the window"
accel "$component" org.kde.kglobalaccel.Component.invokeShortcut Hotkey1 >/dev/null
wait_for 45 window_shown Mirvane || fail "Control+F5 (invoked) did not show the window at the second start"
(( $(asked BindShortcuts) == binds )) || fail "the second start bound the shortcut again"
(( $(settings_pages | wc -l) == binds )) || fail "settings pages opened: $(settings_pages | tr '\n' ' ')"
kill -TERM "$mirvane_pid"
ended_and_saved "the session's end"
echo "PASS: Plasma $plasma (Wayland): window and tray item only, $bind_checked, the same size at" \
     "first map and after hide/show and --toggle, the panel's icon opens the menu that hides, shows and opens the" \
     "viewer, $captures, the shortcut with its" \
     "French description, fired by kglobalaccel and typed, $loupe_checked, Quitter and the session's end save"
