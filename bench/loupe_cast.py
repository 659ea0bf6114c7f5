#!/usr/bin/python3
"""The loupe on Wayland against the loupe on X11, zoom 10, in pairs of runs
taken in turns: on Wayland, `loupe_host --cast` on GNOME Shell's screen share,
the pointer moved through gnome_driver.py (fds 6 and 7 of the caller); on
X11, `loupe_host 10` on an Xvfb screen, the pointer warped there. Each run:
the window up, 1 s to settle, then its process's CPU time (all threads) over
6 s with the pointer moving (a step every 20 ms of wall clock) or still.
Prints "# ..." lines while it runs, then "result: JSON" (Google Benchmark's
shape, as scripts/bench_table.py reads it).
Usage: loupe_cast.py LOUPE_HOST X11_DISPLAY SHARE_DIALOG WORK_FOLDER"""
import ctypes
import json
import os
import signal
import subprocess
import sys
import time

SPAN, SETTLE, MOVE, STEP = 6.0, 1.0, 0.020, 0.150
MOVING_PAIRS, STILL_PAIRS = 5, 3
host, x11_display, share_dialog, work = sys.argv[1:5]

to_driver, from_driver = os.fdopen(6, "w"), os.fdopen(7)


def drive(command):
    to_driver.write(command + "\n")
    to_driver.flush()
    answer = from_driver.readline().strip()
    if answer.startswith("error") or not answer:
        sys.exit("the driver could not do '%s': %s" % (command, answer))
    return answer


xlib = ctypes.CDLL("libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XWarpPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong] + [ctypes.c_int] * 2 + \
    [ctypes.c_uint] * 2 + [ctypes.c_int] * 2
xlib.XFlush.argtypes = [ctypes.c_void_p]
x11 = xlib.XOpenDisplay(x11_display.encode())
if not x11:
    sys.exit("no X server at " + x11_display)
x11_root = xlib.XDefaultRootWindow(x11)


def warp(x, y):
    xlib.XWarpPointer(x11, 0, x11_root, 0, 0, 0, 0, x, y)
    xlib.XFlush(x11)


def move_wayland(x, y):
    drive("move %d %d" % (x, y))


def thread_cpu(pid):
    """CPU nanoseconds and name of every live thread of `pid`, by thread id."""
    threads = {}
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                nanoseconds = int(f.read().split()[0])
            with open("/proc/%d/task/%s/comm" % (pid, task)) as f:
                threads[task] = (f.read().strip(), nanoseconds)
        except OSError:  # a thread that ended meanwhile
            pass
    return threads


def by_thread(before, after):
    """Each thread's CPU between two readings, as a comment line's text."""
    return ", ".join("%s %.1f ms" % (name, (ns - before.get(task, (name, 0))[1]) / 1e6)
                     for task, (name, ns) in sorted(after.items(), key=lambda item: int(item[0])))


def wait_for(seconds, check):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if check():
            return True
        time.sleep(0.2)
    return False


def x11_window_up(pid):
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=dict(os.environ, DISPLAY=x11_display),
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def shares():
    out = subprocess.run(["gdbus", "introspect", "--session", "--dest", "org.gnome.Mutter.ScreenCast", "--object-path",
                          "/org/gnome/Mutter/ScreenCast", "--recurse"], capture_output=True, text=True).stdout
    return out.count("node /org/gnome/Mutter/ScreenCast/Session/")


def cast_up():
    shown = drive('eval global.get_window_actors().some(a => a.meta_window.get_title() === "Loupe")')
    return shown == "= true" and shares() == 1


def run(cast, moving, answer_dialog=False):
    """CPU seconds and pointer moves per second of one measured run."""
    env = dict(os.environ)
    if cast:
        argv, move, up = [host, "--cast", work], move_wayland, cast_up
        env.pop("DISPLAY", None)
        env["QT_QPA_PLATFORM"] = "wayland"
    else:
        argv, move, up = [host, "10"], warp, None
        env.pop("WAYLAND_DISPLAY", None)
        env.update(DISPLAY=x11_display, QT_QPA_PLATFORM="xcb")
    log = open(os.path.join(work, "loupe_host.log"), "a")
    process = subprocess.Popen(argv, env=env, cwd=work, stdout=log, stderr=log)
    try:
        if answer_dialog:
            answered = subprocess.run(["/usr/bin/python3", share_dialog, "gnome", "share", "60"],
                                      capture_output=True, text=True)
            if answered.returncode != 0:
                sys.exit("the share dialog: " + answered.stdout + answered.stderr)
        if not wait_for(60, up if cast else lambda: x11_window_up(process.pid)):
            sys.exit("the %s loupe did not come up" % ("Wayland" if cast else "X11"))
        if cast:
            # Out of the pointer's way, at the work area's top left: GNOME 48
            # centres it, across the pointer's places, where the loupe would
            # only play its animation instead of following.
            drive("eval (area => global.get_window_actors().map(a => a.meta_window)"
                  ".filter(w => w.get_title() === 'Loupe').forEach(w => w.move_frame(true, area.x, area.y)))"
                  "(global.workspace_manager.get_active_workspace().get_work_area_for_monitor(0))")
        move(300, 300)
        time.sleep(SETTLE)
        before = thread_cpu(process.pid)
        start = time.monotonic()
        moves, last = 0, -1
        while (elapsed := time.monotonic() - start) < SPAN:
            # The place follows the wall clock: a move that took longer than
            # a step (the driver answers once the shell applied it) skips places.
            i = int(elapsed / MOVE)
            if moving and i != last:
                move(300 + (i * 7) % 300, 300 + (i * 3) % 60)
                moves, last = moves + 1, i
            time.sleep(max(0.0, start + (i + 1) * MOVE - time.monotonic()))
        after = thread_cpu(process.pid)
        cpu = max(0.0, sum(ns for _, ns in after.values()) - sum(ns for _, ns in before.values())) * 1e-9
        # Where the time went, thread by thread (the main one is the first).
        print("# %s loupe, pointer %s, CPU by thread: %s" % ("Wayland" if cast else "X11", "moving" if moving else "still",
                                                             by_thread(before, after)), flush=True)
        if process.poll() is not None:
            sys.exit("the loupe ended during its run (see loupe_host.log)")
        return cpu, moves / SPAN
    finally:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
        if cast:
            wait_for(10, lambda: shares() == 0)


def quartiles(sample):
    """Median, first and third quartiles, between neighbours (as bench/support/paired.cpp)."""
    s = sorted(sample)

    def at(q):
        x = q * (len(s) - 1)
        low = int(x)
        high = min(low + 1, len(s) - 1)
        return s[low] + (s[high] - s[low]) * (x - low)
    return at(0.5), at(0.25), at(0.75)


def counters(name, sample):
    median, q1, q3 = quartiles(sample)
    return {name: median, name + "_q1": q1, name + "_q3": q3}


def pairs(name, count, moving):
    ratios, cast_steps, x11_steps, cast_moves, x11_moves = [], [], [], [], []
    for n in range(count):
        results = {}
        # In turns: the Wayland loupe first in one pair, the X11 one in the next.
        for cast in ((True, False) if n % 2 == 0 else (False, True)):
            results[cast] = run(cast, moving)
        (cast_cpu, cast_rate), (x11_cpu, x11_rate) = results[True], results[False]
        print("# %s pair %d: Wayland %.4f s (%.0f moves/s), X11 %.4f s (%.0f moves/s)"
              % (name, n + 1, cast_cpu, cast_rate, x11_cpu, x11_rate), flush=True)
        if x11_cpu > 0:
            ratios.append(cast_cpu / x11_cpu)
        cast_steps.append(cast_cpu / (SPAN / STEP) * 1e6)
        x11_steps.append(x11_cpu / (SPAN / STEP) * 1e6)
        cast_moves.append(cast_rate)
        x11_moves.append(x11_rate)
    result = {"name": name, "run_type": "iteration", "iterations": count, "real_time": SPAN, "cpu_time": SPAN,
              "time_unit": "s"}
    for counter, sample in (("cpu_ratio", ratios), ("cast_us_per_step", cast_steps), ("x11_us_per_step", x11_steps),
                            ("cast_moves_per_s", cast_moves), ("x11_moves_per_s", x11_moves)):
        result.update(counters(counter, sample))
    return result


# The share asked once, before the measured runs: they all reuse its token.
print("# the share dialog", flush=True)
run(True, False, answer_dialog=True)
benchmarks = [pairs("BM_CastVsX11", MOVING_PAIRS, True), pairs("BM_CastStill", STILL_PAIRS, False)]
context = {"date": time.strftime("%Y-%m-%dT%H:%M:%S%z"), "num_cpus": os.cpu_count(),
           "load_avg": list(os.getloadavg())}
print("result: " + json.dumps({"context": context, "benchmarks": benchmarks}), flush=True)
