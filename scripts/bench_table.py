#!/usr/bin/env python3
"""Turns the JSON results of the benchmarks into the README's table of figures.

Usage: bench_table.py [--column NAME] RESULTS_DIR README [BENCH_NAME...]
Rewrites the table between "<!-- figures:begin -->" and "<!-- figures:end -->".
The table has a column of figures for each system measured ("Debian 12",
"Debian 13"); a run fills its own (--column, "Debian 12" unless told) and
leaves the others as they were. With names, only those benchmarks' results are
read (they were just run): the column's figures of the other benchmarks stay
as they were, and the column's line above the table says which rows were taken
again.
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
    """The benchmark behind a row, from a table line or the row's first cell."""
    first = line.strip().strip("|").split("|")[0].strip()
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


BEGIN, END = "<!-- figures:begin -->", "<!-- figures:end -->"


def main():
    args = sys.argv[1:]
    column = "Debian 12"
    if args[:1] == ["--column"]:
        column, args = args[1], args[2:]
    folder, readme = args[0], args[1]
    fresh = set(args[2:])  # empty: every result there is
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
        rows.append((what, how, figure))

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
        row("loupe, pointer still", "CPU over 6 s ÷ a Qt process reading the cursor every 150 ms, as the loupe "
            "does while the pointer moves",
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
    begin = text.index(BEGIN)
    end = text.index(END) + len(END)
    old = Table.parse(text[begin:end])
    old.fill(column, rows, os.environ.get("MIRVANE_BENCH_MACHINE", ""))
    with open(readme, "w") as f:
        f.write(text[:begin] + old.render() + text[end:])


class Table:
    """The README's table: a line per column saying when and how it was
    taken, then rows of (figure, how it is measured) with a value a column."""

    def __init__(self, columns, notes, rows):
        self.columns = columns  # ["Debian 12", "Debian 13"]
        self.notes = notes      # column -> its line above the table
        self.rows = rows        # [((figure, how), {column: value})]

    @staticmethod
    def parse(block):
        lines = block.splitlines()
        columns, notes, rows = [], {}, []
        for line in lines:
            if line.startswith("- ") and ": " in line:
                name, note = line[2:].split(": ", 1)
                notes[name] = note
            elif line.startswith("| figure |"):
                columns = [c.strip() for c in line.strip("|").split("|")[2:]]
            elif line.startswith("| ") and source_of(line):
                cells = [c.strip() for c in line.strip().strip("|").split("|")]
                values = {c: v for c, v in zip(columns, cells[2:]) if v != "—"}
                rows.append(((cells[0], cells[1]), values))
        return Table(columns, notes, rows)

    def fill(self, column, produced_rows, machine):
        if column not in self.columns:
            self.columns = sorted(self.columns + [column])
        new = {(what, how): value for what, how, value in produced_rows}
        produced = {source_of(what) for what, _, _ in produced_rows}
        # A benchmark that did not run keeps the column's figures it had: the
        # line above the table then says which rows were taken again.
        partial = any(column in values and source_of(key[0]) not in produced for key, values in self.rows)
        merged, placed = [], set()
        for key, values in self.rows:
            bench = source_of(key[0])
            if bench not in produced:
                merged.append((key, values))
                continue
            if bench not in placed:
                old = dict(self.rows)
                for what, how, value in produced_rows:
                    if source_of(what) == bench:
                        merged.append(((what, how), dict(old.get((what, how), {}), **{column: value})))
                placed.add(bench)
            if key not in new:
                # A row this run did not give, kept for the other columns.
                rest = {c: v for c, v in values.items() if c != column}
                if rest:
                    merged.append((key, rest))
        merged += [((what, how), {column: value}) for what, how, value in produced_rows
                   if source_of(what) not in placed]
        self.rows = merged
        note = machine
        if partial:
            names = " ".join(sorted(produced))
            again = " Then the rows of "
            parts = self.notes.get(column, "").split(again)
            # The same rows taken again replace their own earlier note.
            kept = [parts[0]] + [p for p in parts[1:] if not p.startswith("`scripts/bench.sh %s` again." % names)]
            note = "%s%s`scripts/bench.sh %s` again. %s" % (again.join(kept), again, names, machine)
        self.notes[column] = note

    def render(self):
        lines = [BEGIN, "Median of the pairs, quartiles in brackets."]
        lines += ["- %s: %s" % (c, self.notes[c]) for c in self.columns if c in self.notes]
        lines += ["", "| figure | measured as | %s |" % " | ".join(self.columns),
                  "|---|---|" + "---|" * len(self.columns)]
        for (what, how), values in self.rows:
            lines.append("| %s | %s | %s |" % (what, how, " | ".join(values.get(c, "—") for c in self.columns)))
        return "\n".join(lines + [END])

if __name__ == "__main__":
    main()
