# Shared by the Wayland session tests: a headless compositor of our own with
# its session bus, PipeWire, the desktop portals and a tray host, run as an
# unprivileged user (the compositor refuses root) in a /tmp of its own (the
# screenshot portal writes a fixed file name there, which runs side by side
# must not share). Source it, then call enter_session "$@" before anything
# else: the script runs again inside the session, where start_sway follows.

require() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
    done
}

# The unprivileged user root runs the session as; made on first use.
session_user=mirvane-test

# enter_session ARGS...: runs this script again inside a session of its own,
# with ARGS, and ends with its status. The private /tmp may hide the checkout
# and the build (a clone under /tmp), and the session user may not read them
# (a clone in root's home): the session runs copies of this folder's scripts
# and of the files among ARGS, from its own folder in that /tmp.
enter_session() {
    if [[ -n ${MIRVANE_IN_SESSION:-} ]]; then
        begin_work
        return 0
    fi
    # A test that runs another session than sway names its programs first.
    if [[ -n ${session_tools+set} ]]; then
        require dbus-run-session dbus-update-activation-environment "${session_tools[@]}"
    else
        require sway swaymsg dbus-run-session dbus-update-activation-environment
    fi
    session_stage=$(mktemp -d)
    trap 'rm -rf "$session_stage"' EXIT
    trap 'exit 130' INT TERM HUP
    # The test's folder and this one, side by side as in the checkout, so
    # that a test of another folder still finds ../wayland/lib.sh.
    local here folder
    here=$(cd "$(dirname "$0")" && pwd) folder=${here##*/}
    mkdir -p "$session_stage/$folder" "$session_stage/wayland"
    cp "$here"/*.sh "$here"/*.py "$session_stage/$folder/" 2>/dev/null
    cp "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$session_stage/wayland/" \
        && [[ -f $session_stage/$folder/${0##*/} ]] || { echo "FAIL: the scripts could not be copied"; exit 1; }
    # Scripts of other folders that this one uses, staged next to it.
    [[ -z ${session_files+set} ]] || cp "${session_files[@]}" "$session_stage/$folder/" \
        || { echo "FAIL: ${session_files[*]} could not be copied"; exit 1; }
    # Each file keeps its name (a program may look at it) in a folder of its own.
    local -a args=()
    local arg n=0
    for arg in "$@"; do
        if [[ -f $arg ]]; then
            n=$((n + 1))
            mkdir "$session_stage/$n" && cp -p "$arg" "$session_stage/$n/" \
                || { echo "FAIL: $arg could not be copied"; exit 1; }
            arg="$n/${arg##*/}"
        fi
        args+=("$arg")
    done
    # The whole session (bus, compositor, portals) keeps its files in a home
    # of its own there, not in the home of whoever runs the test.
    local -a inner=(bash -c 'export HOME=$PWD/home MIRVANE_IN_SESSION=1 && mkdir -p "$HOME" &&
        export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache \
               XDG_STATE_HOME=$HOME/.local/state && exec setsid --wait dbus-run-session -- bash "$@"'
        session "./$folder/${0##*/}" "${args[@]}")
    # Inside the new mount namespace, from the staged folder (its working
    # folder): a fresh /tmp, and the staged files copied into it.
    local into_tmp='mount -t tmpfs -o mode=1777 tmpfs /tmp && mkdir /tmp/session && cp -a . /tmp/session/ && cd /tmp/session'
    cd "$session_stage" || exit 1
    # A session whose desktop crashed (75) runs once more from scratch, as
    # its user would log in again; a second crash fails.
    local status
    run_session; status=$?
    if (( status == 75 )); then
        echo "# the desktop crashed: the session runs once more from scratch"
        run_session; status=$?
    fi
    exit $status
}
# run_session: the session of enter_session (its inner command and its
# private /tmp), once.
run_session() {
    if (( EUID == 0 )); then
        require runuser useradd
        id -u "$session_user" >/dev/null 2>&1 \
            || useradd --system --create-home --home-dir "/var/lib/$session_user" --shell /bin/bash "$session_user" \
            || { echo "FAIL: could not create the user $session_user"; exit 1; }
        chown -R "$session_user" . || exit 1
        # A private /tmp where the kernel allows it; the shared one otherwise.
        if unshare --mount --propagation private true 2>/dev/null; then
            unshare --mount --propagation private bash -c "$into_tmp"' && exec runuser -u "$0" -- "$@"' \
                "$session_user" "${inner[@]}"
        else
            runuser -u "$session_user" -- "${inner[@]}"
        fi
    elif unshare --map-root-user --mount true 2>/dev/null; then
        # An ordinary user mounts in a user namespace of its own, then takes
        # back its own identity there (the compositor refuses root).
        unshare --map-root-user --mount --propagation private bash -c \
            "$into_tmp"' && exec unshare --map-user="$0" --map-group="$1" -- "${@:2}"' \
            "$(id -u)" "$(id -g)" "${inner[@]}"
    else
        "${inner[@]}"
    fi
}

# begin_work: the session's work folder, emptied and its programs ended on
# every way out.
begin_work() {
    work=$(mktemp -d)
    bg_pids=()
    trap cleanup EXIT
    trap 'exit 130' INT TERM HUP
}
cleanup() {
    for fd in 3 4 5 6 7 8; do eval "exec $fd>&-" 2>/dev/null; done
    # Clients first, the compositor last.
    for (( i = ${#bg_pids[@]} - 1; i >= 0; i-- )); do kill "${bg_pids[i]}" 2>/dev/null; done
    # A program that does not end within ten seconds of being asked (a
    # window manager whose display went first may hang) is ended by force,
    # so the test never waits on it.
    local end=$(( SECONDS + 10 )) pid alive
    while (( SECONDS < end )); do
        alive=0
        for pid in "${bg_pids[@]}"; do kill -0 "$pid" 2>/dev/null && alive=1; done
        (( alive )) || break
        sleep 0.1
    done
    for pid in "${bg_pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
    # What the session bus started on its own (KWin's key daemon, for one)
    # ends with the session: the session is the test's own (setsid above).
    local sid
    sid=$(ps -o sid= -p $$ | tr -d ' ')
    for pid in $(pgrep -s "$sid"); do
        (( pid == $$ || pid == sid )) || kill -9 "$pid" 2>/dev/null
    done
    wait 2>/dev/null
    # The document portal mounts a file system in the runtime folder.
    fusermount3 -u "$work/runtime/doc" 2>/dev/null || fusermount -u "$work/runtime/doc" 2>/dev/null
    rm -rf "$work"
}

fail() {
    echo "FAIL: $*"
    for f in "$work"/*.out "$work"/*.err "$work"/*.log; do
        [[ -s $f ]] && { echo "--- ${f##*/}"; tail -n 60 "$f"; }
    done
    exit "$(failure_status)"
}
# The status of a failure: 1, unless a test tells its desktop's own crash
# apart (75, after which enter_session runs the session once more).
declare -F failure_status >/dev/null || failure_status() { echo 1; }

# Waits (up to 30 s: the machine may be busy with builds) until `cmd...`
# succeeds.
wait_until() {
    for _ in $(seq 300); do "$@" && return 0; sleep 0.1; done
    return 1
}

# start_sway [WIDTH HEIGHT]: the compositor on one headless output at (0, 0),
# every window floating (so it keeps the size it asks for) and a bar whose
# tray hosts status notifier items.
start_sway() {
    local width=${1:-640} height=${2:-480}
    screen_width=$width screen_height=$height
    export XDG_RUNTIME_DIR="$work/runtime" XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland
    export WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1
    unset DISPLAY WAYLAND_DISPLAY SWAYSOCK QT_QPA_PLATFORM
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    cat >"$work/sway.conf" <<CONF
output HEADLESS-1 resolution ${width}x${height} position 0 0 background #336699 solid_color
for_window [title=".*"] floating enable
default_floating_border none
focus_follows_mouse no
bar {
    position bottom
    tray_output *
}
CONF
    sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
    bg_pids+=($!)
    local sock
    for _ in $(seq 300); do
        sock=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock 2>/dev/null | head -n 1)
        [[ -n $sock ]] && break
        sleep 0.1
    done
    [[ -n $sock ]] || fail "sway did not start"
    export SWAYSOCK=$sock
    wait_until swaymsg -t get_outputs >/dev/null 2>&1 || fail "sway does not answer"
    local display
    display=$(ls "$XDG_RUNTIME_DIR" | grep -m1 -x 'wayland-[0-9]*')
    [[ -n $display ]] || fail "sway made no Wayland socket"
    export WAYLAND_DISPLAY=$display
    dbus-update-activation-environment WAYLAND_DISPLAY XDG_RUNTIME_DIR XDG_CURRENT_DESKTOP SWAYSOCK \
        || fail "the session bus did not take the environment"
}

# bus_has NAME: a client owns NAME on the session bus.
bus_has() {
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true
}

# wait_for_tray_host: the bar's tray watches for items.
wait_for_tray_host() {
    wait_until bus_has org.kde.StatusNotifierWatcher || fail "no tray host on the session bus"
}

# start_portals: PipeWire (the wlr backend ends without it) and the portal
# front end, which offers the screenshot portal once its back ends are found.
start_portals() {
    require pipewire /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-wlr
    pipewire >"$work/pipewire.log" 2>&1 &
    bg_pids+=($!)
    wait_until test -S "$XDG_RUNTIME_DIR/pipewire-0" || fail "PipeWire did not start"
    /usr/libexec/xdg-desktop-portal >"$work/portal.log" 2>&1 &
    bg_pids+=($!)
    wait_until portal_offers org.freedesktop.portal.Screenshot || fail "the portal offers no screenshots"
}
portal_offers() {
    gdbus introspect --session --dest org.freedesktop.portal.Desktop \
        --object-path /org/freedesktop/portal/desktop 2>/dev/null | grep -q "interface $1 "
}

# prepare_mirvane PROGRAM: a copy of the program in $app, next to which its
# mirvane.ini goes, with a home, configuration and data folders of its own
# (the system's data folders too: an installed Mirvane's files there must not
# count; only the system's MIME database stays in sight, as file icons
# follow the file types, and its settings schemas).
prepare_mirvane() {
    app="$work/app"
    mkdir -p "$app" "$work/config" "$work/home" "$work/data" "$work/system-data"
    cp "$1" "$app/mirvane"
    local dir
    local -a dirs
    IFS=: read -ra dirs <<<"${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
    for dir in "${dirs[@]}"; do
        [[ -f $dir/mime/mime.cache ]] && { ln -s "$dir/mime" "$work/system-data/mime"; break; }
    done
    # The settings schemas too: the desktop's shortcut settings are read through them.
    for dir in "${dirs[@]}"; do
        [[ -f $dir/glib-2.0/schemas/gschemas.compiled ]] || continue
        mkdir -p "$work/system-data/glib-2.0"
        ln -s "$dir/glib-2.0/schemas" "$work/system-data/glib-2.0/schemas"
        break
    done
    export XDG_CONFIG_HOME="$work/config" HOME="$work/home" XDG_DATA_HOME="$work/data" \
           XDG_DATA_DIRS="$work/system-data"
}

# run_mirvane: starts the copy; its pid is $mirvane_pid and last in bg_pids.
run_mirvane() {
    "$app/mirvane" >"$work/mirvane.out" 2>"$work/mirvane.err" &
    mirvane_pid=$!
    bg_pids+=("$mirvane_pid")
}

# The compositor's view of a window titled exactly NAME: "X Y W H" of its
# content (inside the title bar and borders) and whether it is visible.
sway_window() {
    swaymsg -t get_tree -r 2>/dev/null | jq -r --arg name "$1" \
        '.. | objects | select(.name? == $name and (.type? == "floating_con" or .type? == "con"))
         | "\(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y) \(.window_rect.width) \(.window_rect.height) \(.visible)"' \
        | head -n 1
}
window_shown() { [[ $(sway_window "$1") == *" true" ]]; }
window_gone() { [[ $(sway_window "$1") != *" true" ]]; }

# The status notifier item the tray host lists first: "SERVICE PATH".
sni_item() {
    gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems \
        2>/dev/null | perl -ne 'if (/\[\x27([^\x27]+)\x27/) { my $s = $1;
            print $s =~ m{^([^/]+)(/.*)$} ? "$1 $2\n" : "$s /StatusNotifierItem\n" }'
}

# item_property NAME: one property of the item in $item_service/$item_path,
# as gdbus prints it.
item_property() {
    gdbus call --session --dest "$item_service" --object-path "$item_path" \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem "$1" 2>/dev/null
}

# wait_for_item: the item is registered; sets $item_service, $item_path and
# $menu_path (its menu's object).
wait_for_item() {
    wait_until eval '[[ -n $(sni_item) ]]' || fail "no item registered with the tray host"
    read -r item_service item_path < <(sni_item)
    menu_path=$(item_property Menu | perl -ne 'print $1 if /objectpath \x27([^\x27]+)\x27/')
}

# menu_layout: the item's menu as the host reads it before showing it (the
# AboutToShow call runs the program's own opening handler).
menu_layout() {
    gdbus call --session --dest "$item_service" --object-path "$menu_path" \
        --method com.canonical.dbusmenu.AboutToShow 0 >/dev/null 2>&1
    gdbus call --session --dest "$item_service" --object-path "$menu_path" \
        --method com.canonical.dbusmenu.GetLayout -- 0 -1 "[]" 2>/dev/null
}

# menu_entry LABEL: "ID ENABLED" of the entry labelled LABEL ('&' shows as '_').
menu_entry() {
    menu_layout | LABEL="$1" perl -0777 -ne '
        for my $chunk (split /<\(/) {
            next unless $chunk =~ /^(\d+), \{/;
            my $id = $1;
            my ($props) = $chunk =~ /^\d+, \{(.*?)\}, /s;
            next unless defined $props && $props =~ /\x27label\x27: <[\x27"]\Q$ENV{LABEL}\E[\x27"]>/;
            my $enabled = $props =~ /\x27enabled\x27: <false>/ ? "false" : "true";
            print "$id $enabled\n";
            last;
        }'
}

# menu_click LABEL: the host reports a click on that entry.
menu_click() {
    local id enabled
    read -r id enabled < <(menu_entry "$1")
    [[ -n $id ]] || fail "the tray menu has no entry '$1'"
    gdbus call --session --dest "$item_service" --object-path "$menu_path" \
        --method com.canonical.dbusmenu.Event "$id" clicked '<0>' 0 >/dev/null || fail "the click on '$1' was refused"
}

# start_pointer PROGRAM: the compositor has no input device; PROGRAM (the
# virtual pointer) gives it one, driven by `pointer`.
start_pointer() {
    mkfifo "$work/pointer.in"
    "$1" "$screen_width" "$screen_height" <"$work/pointer.in" >"$work/pointer.out" 2>"$work/pointer.err" &
    bg_pids+=($!)
    exec 5>"$work/pointer.in"
    wait_until grep -qx ready "$work/pointer.out" || fail "no virtual pointer"
}

# pointer move X Y | press | release: one action, done once the compositor
# has it.
pointer() {
    local before
    before=$(grep -cx ok "$work/pointer.out")
    echo "$*" >&5
    wait_until eval '(( $(grep -cx ok "$work/pointer.out") > before ))' || fail "the pointer did not take '$*'"
}
