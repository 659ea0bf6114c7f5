#!/usr/bin/env python3
"""Turns the JSON results of the benchmarks into the README's table of figures.

Usage: bench_table.py RESULTS_DIR README [BENCH_NAME...]
Replaces the lines between "<!-- figures:begin -->" and "<!-- figures:end -->".
With names, only those benchmarks' results are read (they were just run): the
table's rows of the other benchmarks stay as they were, and the line above the
table says which rows were taken again.
"""
import json
import os
import sys


# The benchmark behind a row of the table, from the start of its first cell.
ROW_SOURCES = (("start-up", "startup"), ("memory", "startup"), ("quit", "startup"), ("loupe step", "loupe_step"),
               ("loupe on Wayland", "loupe_cast"), ("loupe", "loupe_xzoom"), ("a Qt process", "loupe_xzoom"), ("INI", "profile_load_save"),
               ("shortcut reading", "lnk_read"), ("capture tick", "capture_tick"),
               ("capture, command", "capture_overlay"))


def source_of(line):
    first = line.strip("|").split("|")[0].strip()
    return next((bench for start, bench in ROW_SOURCES if first.startswith(start)), None)


def load(folder, name, fresh):
    path = os.path.join(folder, name + ".json")
    if (fresh and name not in fresh) or not os.path.exists(path):
        return {}
    with open(path) as f:
        data = json.load(f)
    return {b["name"]: b for b in data.get("benchmarks", []) if b.get("run_type") == "iteration"}


def spread(bench, counter, digits=2):
    if not bench or counter not in bench:
        return "—"
    fmt = "{:.%df}" % digits
    value = fmt.format(bench[counter])
    low, high = bench.get(counter + "_q1"), bench.get(counter + "_q3")
    if low is None or high is None:
        return value
    return "%s (%s–%s)" % (value, fmt.format(low), fmt.format(high))


def main():
    folder, readme = sys.argv[1], sys.argv[2]
    fresh = set(sys.argv[3:])  # empty: every result there is
    startup = load(folder, "startup", fresh)
    loupe = load(folder, "loupe_xzoom", fresh)
    cast = load(folder, "loupe_cast", fresh)
    step = load(folder, "loupe_step", fresh)
    profile = load(folder, "profile_load_save", fresh)
    lnk = load(folder, "lnk_read", fresh)
    capture = load(folder, "capture_tick", fresh)
    overlay = load(folder, "capture_overlay", fresh)

    rows = []

    def row(what, how, figure):
        rows.append("| %s | %s | %s |" % (what, how, figure))

    for n in (20, 200, 2000, 6000, 20000):
        b = next((v for k, v in startup.items() if k.startswith("BM_StartUp/%d/" % n)), None)
        if not b:
            continue
        row("start-up, %d buttons" % n, "CPU to a mapped, quiet window ÷ bare Qt window",
            spread(b, "cpu_ratio") + "; %.3f s vs %.3f s" % (b["cpu_s"], b["peer_cpu_s"]))
        if "cpu_ratio_text" in b:
            row("start-up, %d buttons" % n, "the same ÷ that window showing a line of text (font set-up paid)",
                spread(b, "cpu_ratio_text"))
        row("memory, %d buttons" % n, "resident memory then ÷ bare Qt window", spread(b, "rss_ratio"))
        if "rss_ratio_text" in b:
            row("memory, %d buttons" % n, "the same ÷ that window showing a line of text", spread(b, "rss_ratio_text"))
        row("quit, %d buttons" % n, "CPU from SIGTERM to exit (save included), seconds",
            spread(b, "quit_cpu_s", 3) + "; wall %.3f s" % b["quit_wall_s"])
    b = next((v for k, v in loupe.items() if k.startswith("BM_LoupeVsXzoom")), None)
    if b:
        row("loupe, pointer moving, zoom 10", "CPU over the same 6 s ÷ `xzoom -mag 10 -source 20x20 -delay 150`",
            spread(b, "cpu_ratio") + "; %.0f µs vs %.0f µs a step" % (b["loupe_us_per_step"], b["xzoom_us_per_step"]))
    b = next((v for k, v in loupe.items() if k.startswith("BM_LoupeZoom2VsXzoom")), None)
    if b:
        row("loupe, pointer moving, zoom 2", "CPU over the same 6 s ÷ `xzoom -mag 2 -source 100x100 -delay 150`",
            spread(b, "cpu_ratio") + "; %.0f µs vs %.0f µs a step" % (b["loupe_us_per_step"], b["xzoom_us_per_step"]))
    b = next((v for k, v in loupe.items() if k.startswith("BM_StillPointer")), None)
    if b:
        row("loupe, pointer still", "CPU over 6 s ÷ a Qt process reading the cursor every 150 ms as the loupe does",
            spread(b, "still_ratio"))
    b = next((v for k, v in loupe.items() if k.startswith("BM_CursorReaderVsXzoom")), None)
    if b:
        row("a Qt process reading the cursor every 150 ms as the loupe does, pointer moving",
            "CPU over the same 6 s ÷ `xzoom -mag 10 -source 20x20 -delay 150`", spread(b, "reader_ratio"))
    b = next((v for k, v in loupe.items() if k.startswith("BM_TimerVsXzoom")), None)
    if b:
        row("a Qt process waking every 150 ms, nothing else, pointer moving",
            "CPU over the same 6 s ÷ `xzoom -mag 10 -source 20x20 -delay 150`", spread(b, "timer_ratio"))
    b = cast.get("BM_CastVsX11")
    if b:
        row("loupe on Wayland, pointer moving, zoom 10",
            "CPU of `loupe_host --cast` over the same 6 s ÷ the X11 loupe's (`loupe_host 10` on Xvfb), the pointer "
            "on the same places by the same clock",
            spread(b, "cpu_ratio") + "; %.0f µs vs %.0f µs a step; %.0f vs %.0f pointer moves a second"
            % (b["cast_us_per_step"], b["x11_us_per_step"], b["cast_moves_per_s"], b["x11_moves_per_s"]))
    b = cast.get("BM_CastStill")
    if b:
        row("loupe on Wayland, pointer still", "CPU over 6 s ÷ the X11 loupe's, pointer still", spread(b, "cpu_ratio"))
    for args, label in (("1/0", "zoom 1"), ("10/0", "zoom 10"), ("10/45", "zoom 10, 45°")):
        b = next((v for k, v in step.items() if k.startswith("BM_DrawingStep/%s/" % args)), None)
        if b:
            row("loupe step, %s" % label, "thread CPU ÷ grab + QImage::scaled + paint of the same square",
                spread(b, "x_bare_peer"))
    for n in (1000, 10000):
        b = next((v for k, v in profile.items() if k.startswith("BM_Load_Ratio/%d/" % n)), None)
        if b:
            row("INI load, %d buttons" % n, "thread CPU ÷ QSettings", spread(b, "ratio_vs_qsettings"))
        b = next((v for k, v in profile.items() if k.startswith("BM_Save_Ratio/%d/" % n)), None)
        if b:
            row("INI save, %d buttons" % n, "thread CPU ÷ QSettings", spread(b, "ratio_vs_qsettings"))
    b = next((v for k, v in lnk.items() if k.startswith("BM_ReadShellLink_AllFixtures")), None)
    if b:
        row("shortcut reading, all fixtures", "thread CPU ÷ reading the same bytes", spread(b, "x_disk_read"))
    b = next((v for k, v in capture.items() if k.startswith("BM_TickOverWholeRepaint")), None)
    if b:
        row("capture tick", "thread CPU ÷ a whole repaint", spread(b, "tick_over_full"))
    b = next((v for k, v in overlay.items() if k.startswith("BM_CaptureVsFlameshot")), None)
    if b:
        row("capture, command to overlay", "wall time of `mirvane --capture` to the overlay mapped, less the 500 ms wait, "
            "÷ `flameshot gui` to its overlay (both start a client process)",
            spread(b, "wall_ratio") + "; %.0f ms vs %.0f ms" % (b["mirvane_ms"], b["flameshot_ms"]))

    with open(readme) as f:
        text = f.read()
    begin = text.index("<!-- figures:begin -->")
    end = text.index("<!-- figures:end -->") + len("<!-- figures:end -->")
    machine = os.environ.get("MIRVANE_BENCH_MACHINE", "")
    heading = "Median of the pairs, quartiles in brackets. " + machine
    produced = {source_of(r) for r in rows}
    old = text[begin:end].splitlines()
    old_rows = [line for line in old if line.startswith("| ") and source_of(line)]
    if any(source_of(line) not in produced for line in old_rows):
        # A part run again (or a benchmark that failed): the other
        # benchmarks' rows stay as they were, in their places.
        merged, placed = [], set()
        for line in old_rows:
            bench = source_of(line)
            if bench not in produced:
                merged.append(line)
            elif bench not in placed:
                merged += [r for r in rows if source_of(r) == bench]
                placed.add(bench)
        merged += [r for r in rows if source_of(r) not in placed]
        rows = merged
        names = " ".join(sorted(produced))
        # The same rows taken again replace their own earlier note.
        again = " Then the rows of "
        parts = old[1].split(again)
        kept = [parts[0]] + [p for p in parts[1:] if not p.startswith("`scripts/bench.sh %s` again." % names)]
        heading = "%s%s`scripts/bench.sh %s` again. %s" % (again.join(kept), again, names, machine)
    table = ["<!-- figures:begin -->",
             heading,
             "",
             "| figure | measured as | value |",
             "|---|---|---|"] + rows + ["<!-- figures:end -->"]
    with open(readme, "w") as f:
        f.write(text[:begin] + "\n".join(table) + text[end:])


if __name__ == "__main__":
    main()
