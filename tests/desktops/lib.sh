# Shared by the desktop session tests (GNOME Shell, KDE Plasma): the session
# runs as the Wayland tests' sessions do (tests/wayland/lib.sh: an unprivileged
# user, a /tmp of its own holding copies of the scripts and programs, its own
# session bus), with a private system bus besides (the shells want one, and
# none runs on a build machine). Source it, set session_tools to the programs
# the session needs (a missing one skips the test), then call
# enter_desktop_session "$@" before anything else: the script runs again
# inside, with the Wayland tests' helpers loaded.

skip() { echo "SKIP: $*"; exit 77; }

# require_atspi_python: the Python bindings the dialogs are answered with
# (share_dialog.py) and the screen is read with, or the test skips.
require_atspi_python() {
    /usr/bin/python3 -c 'import gi' 2>/dev/null || skip "python3-gi is not installed"
    /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"
}

# A failure while the desktop itself is gone, or goes within seconds (it
# crashed: under load GNOME Shell 43 was seen to, and a crashing shell takes
# a while to end), is told apart: 75, and the session runs again.
failure_status() {
    if [[ -n ${desktop_pid:-} ]] && wait_for 10 eval '! kill -0 "$desktop_pid" 2>/dev/null'; then
        echo "# the desktop itself ended during the test (its log is above)" >&2
        echo 75
    else
        echo 1
    fi
}

enter_desktop_session() {
    command -v dbus-daemon >/dev/null || skip "dbus-daemon is not installed"
    # Outside, the Wayland tests' way into a session: the scripts and programs
    # copied into a private /tmp, run as the unprivileged user; inside, their
    # helpers (the tray item and its menu, waits, failures, clean-up).
    source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/../wayland/lib.sh"
    enter_session "$@"
    # Where the session bus looks for the services it starts (it began with
    # the inner home's folders).
    bus_data_home=$XDG_DATA_HOME
    # A session of its own: runtime folder, home and configuration in $work.
    export XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home" XDG_CONFIG_HOME="$work/config"
    export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_SESSION_TYPE=wayland
    unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM SWAYSOCK
    mkdir -p "$XDG_RUNTIME_DIR" "$HOME/Pictures" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
    chmod 700 "$XDG_RUNTIME_DIR"
    local pid
    pid=$(dbus-daemon --config-file=/usr/share/dbus-1/session.conf --address="unix:path=$work/system_bus" \
        --fork --print-pid) || fail "the private system bus did not start"
    bg_pids=("$pid" "${bg_pids[@]}")
    export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/system_bus"
}

# session_environment NAME...: services the session bus starts later
# (portals, settings) get these variables too.
session_environment() {
    dbus-update-activation-environment "$@" || fail "the session bus did not take the environment"
}

# wait_for SECONDS CMD...: until CMD succeeds, for at most SECONDS of wall
# time however long each try takes (a desktop on a busy machine answers
# slowly); wait_long is two minutes of it.
wait_for() {
    local end=$(( SECONDS + $1 ))
    shift
    while (( SECONDS < end )); do "$@" && return 0; sleep 0.2; done
    "$@"
}
wait_long() { wait_for 120 "$@"; }

# note TEXT: where the test is, for its log.
note() { echo "# $*"; }

# start_desktop NAME LOG CHECK CMD...: CMD (the compositor or shell) in the
# background, its output in LOG, until CHECK succeeds; its pid is
# $desktop_pid once it is up. A CMD that ends first cannot run on this
# machine and skips the test; one that never comes up fails it.
start_desktop() {
    local name=$1 log=$2 check=$3 pid
    shift 3
    note "starting $name"
    "$@" >"$log" 2>&1 &
    pid=$!
    bg_pids+=("$pid")
    if ! wait_long "$check"; then
        kill -0 "$pid" 2>/dev/null || skip "$name cannot start here: $(tail -n 3 "$log" | tr '\n' ' ')"
        fail "$name did not come up in two minutes"
    fi
    desktop_pid=$pid
}

# start_mirvane: the program copied into $app and started with a window
# stored at 100,100 and 420x300, once that window is shown (window_shown is
# the test's own). restart_mirvane: started again with mirvane.ini as it is.
# Both date mirvane.ini back to 2000, so that a save shows.
start_mirvane() {
    note "starting Mirvane"
    prepare_mirvane "$program"
    export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
    printf '[app]\ntop=100\nleft=100\nwidth=520\nheight=400\nhide=0\n' >"$app/mirvane.ini"
    restart_mirvane "the window never appeared"
}
restart_mirvane() {
    touch -d '2000-01-01' "$app/mirvane.ini"
    run_mirvane
    wait_long window_shown Mirvane || fail "${1:-the window did not appear at the second start}"
}
# ended_and_saved WHAT: WHAT (Quitter, --quit, the session's end) ended
# Mirvane, which saved mirvane.ini.
ended_and_saved() {
    wait_for 45 eval '! kill -0 $mirvane_pid 2>/dev/null' || fail "$1 did not end the program"
    [[ $(stat -c %Y "$app/mirvane.ini") -gt 946684800 ]] || fail "$1 did not save mirvane.ini"
}

# A picture of WIDTHxHEIGHT whose every pixel says where it is (red x, green
# y, blue x div 256 + 16 * (y div 256), as coord_check of the X11 tests codes
# it), as $work/coded.png.
coded_picture() {
    perl -e 'my ($w, $h) = @ARGV; print "P6\n$w $h\n255\n"; for my $y (0..$h-1) { for my $x (0..$w-1) {
        print pack("CCC", $x & 255, $y & 255, ($x >> 8) | (($y >> 8) << 4)) } }' "$1" "$2" >"$work/coded.ppm"
    convert "$work/coded.ppm" "$work/coded.png" || fail "the coded picture could not be made"
}

# clipboard_holds_area X Y W H: the PNG on the clipboard is the coded picture's
# rectangle there, pixel for pixel.
has_png() { wl-paste --list-types 2>/dev/null | grep -qx image/png; }
clipboard_holds_area() {
    local x=$1 y=$2 w=$3 h=$4
    wl-paste --type image/png >"$work/captured.png" 2>/dev/null || return 1
    [[ $(identify -format '%wx%h' "$work/captured.png" 2>/dev/null) == "${w}x$h" ]] || return 1
    convert "$work/coded.png" -crop "${w}x$h+$x+$y" +repage "$work/expected.png"
    local differ
    differ=$(compare -metric AE "$work/expected.png" "$work/captured.png" null: 2>&1)
    [[ ${differ%% *} == 0 ]]
}

# kwin_script JS: runs JS in KWin (whose output goes to $work/kwin.log);
# what it print()s, one line each.
kwin_script() {
    local name="mirvane_test_$RANDOM$RANDOM" before
    printf '%s\nprint("MIRVANE_END %s");\n' "$1" "$name" >"$work/$name.js"
    before=$(wc -l <"$work/kwin.log")
    gdbus call --session --dest org.kde.KWin --object-path /Scripting \
        --method org.kde.kwin.Scripting.loadScript "$work/$name.js" "$name" >/dev/null || return 1
    gdbus call --session --dest org.kde.KWin --object-path /Scripting --method org.kde.kwin.Scripting.start >/dev/null
    kwin_said() { tail -n +"$((before + 1))" "$work/kwin.log" | grep -q "MIRVANE_END $name"; }
    wait_for 30 kwin_said
    tail -n +"$((before + 1))" "$work/kwin.log" | sed -n "s/^js: \(.*\)$/\1/p" | grep -v "^MIRVANE_END"
    gdbus call --session --dest org.kde.KWin --object-path /Scripting \
        --method org.kde.kwin.Scripting.unloadScript "$name" >/dev/null
}

# On Plasma (KWin and its panel):
# use_plasma: the session follows the Plasma installed, 5 or 6, as its panel
# tells it: KDE_SESSION_VERSION (which picks the portal's and KIO's ways),
# XDG_MENU_PREFIX, and $kwin_windows, KWin's list of windows in its scripts
# (KWin 6 names it windowList). $plasma is the major version.
use_plasma() {
    # Asked off the bus: on it, the panel would start services (and through
    # them the portals) before the session's variables are set.
    plasma=$(DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent QT_QPA_PLATFORM=minimal timeout 60 \
        plasmashell --version 2>/dev/null | grep -o 'plasmashell [0-9]*')
    plasma=${plasma#plasmashell }
    [[ $plasma == [56] ]] || skip "no Plasma 5 or 6 here (plasmashell --version: '$plasma')"
    export KDE_SESSION_VERSION=$plasma
    # As Plasma 6's session start sets it: KDE's list of programs (which
    # program opens which kind of address) is read through the menu of that
    # name, and without it holds none.
    (( plasma < 6 )) || export XDG_MENU_PREFIX=plasma-
    if (( plasma >= 6 )); then kwin_windows="workspace.windowList()"; else kwin_windows="workspace.clientList()"; fi
}
# other_windows: the windows KWin shows besides the panel's own (its panel
# and desktop, whose titles differ between Plasma's versions and sessions)
# and Mirvane's main window, "CLASS: TITLE" each.
other_windows() {
    kwin_script "$kwin_windows"'.forEach(c => { if (c.minimized || c.hidden || c.resourceClass == "plasmashell"
        || c.resourceClass == "org.kde.plasmashell") return;
        print(c.resourceClass + ": " + c.caption); });' | grep -vix "mirvane: Mirvane"
}
# close_window TITLE: as its title bar's close button would.
close_window() {
    kwin_script "$kwin_windows.forEach(c => { if (c.caption == \"$1\") c.closeWindow(); });" >/dev/null
}
# The tray icon where the panel shows it, "X Y W H": the panel's button of
# the item's title, read through the accessibility bus ($reader is the test's
# atspi_reader.py). The task manager may show a button of that name too; the
# system tray is the rightmost.
tray_icon_place() {
    /usr/bin/python3 "$reader" places plasmashell "push button" Mirvane 2>/dev/null | grep -vx end | sort -n | tail -n 1
}

# wait_for_mirvane_item: as wait_for_item, for the item titled Mirvane among
# all the desktop's own items; sets $item_service, $item_path and $menu_path.
sni_items() {
    gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems \
        2>/dev/null | perl -ne 'while (/\x27([^\x27]+)\x27/g) { my $s = $1;
            print $s =~ m{^([^/]+)(/.*)$} ? "$1 $2\n" : "$s /StatusNotifierItem\n" }'
}
mirvane_item() {
    local service path
    while read -r service path; do
        [[ $(gdbus call --session --dest "$service" --object-path "$path" --method org.freedesktop.DBus.Properties.Get \
            org.kde.StatusNotifierItem Title 2>/dev/null) == *"'Mirvane'"* ]] && { echo "$service $path"; return 0; }
    done < <(sni_items)
    return 1
}
wait_for_mirvane_item() {
    wait_for 45 mirvane_item >/dev/null || fail "no item titled Mirvane registered with the tray host"
    read -r item_service item_path < <(mirvane_item)
    menu_path=$(item_property Menu | perl -ne 'print $1 if /objectpath \x27([^\x27]+)\x27/')
}

# The loupe over the desktop's screen share. The test defines shares (how
# many screen shares run), share_dialog (share_dialog.py for its desktop),
# choose ENTRY (from the tray menu) and close_window TITLE; loupe_placed,
# when defined, runs once the loupe is up.
loupe_shown() {
    wait_for 45 window_shown Loupe || fail "the loupe did not open"
    wait_for 45 eval '[[ $(shares) == 1 ]]' || fail "the loupe shares no screen"
    ! declare -F loupe_placed >/dev/null || loupe_placed
}
close_loupe() {
    close_window Loupe
    wait_for 45 window_gone Loupe || fail "the loupe did not close"
    wait_for 10 eval '[[ $(shares) == 0 ]]' || fail "the share outlived the loupe"
}
# loupe_kept [CHECK...]: the share's permission is kept, for its owner only,
# so a second loupe opens without a dialog; CHECK runs in it, then it closes.
loupe_kept() {
    local token="$app/mirvane-screencast.token" answer
    [[ -s $token && $(stat -c %a "$token") == 600 ]] || fail "no restore token kept: $(ls -l "$token" 2>&1)"
    choose Loupe
    answer=$(share_dialog absent 5) || fail "the second loupe asked again: $answer"
    loupe_shown
    "$@"
    close_loupe
}
# loupe_message TEXT: the loupe is gone with its share, and one message, read
# as a screen reader reads it, says TEXT; then it is closed. (The main window
# is hidden: the message is the one window of Mirvane's title.)
says() { /usr/bin/python3 "$reader" named Mirvane label 2>/dev/null | grep -qxF "$1"; }
loupe_message() {
    wait_for 45 says "$1" || fail "no message says '$1'"
    wait_for 45 window_gone Loupe || fail "the loupe stayed open with '$1'"
    wait_for 10 eval '[[ $(shares) == 0 ]]' || fail "a share runs after '$1'"
    [[ $(windows | grep -c '^Mirvane ') == 1 ]] || fail "not one message: $(windows | tr '\n' ';')"
    close_window Mirvane
    wait_for 45 window_gone Mirvane || fail "the message did not close"
}
# loupe_refused: without the permission the dialog comes again; cancelled,
# it gives a French message and no loupe.
loupe_refused() {
    local answer
    rm -f "$app/mirvane-screencast.token"
    choose Loupe
    answer=$(share_dialog cancel 60) || fail "the share dialog did not come again: $answer"
    loupe_message "Le partage de l'écran a été refusé."
}
