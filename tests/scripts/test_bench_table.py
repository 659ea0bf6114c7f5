#!/usr/bin/env python3
"""bench_table.py run on a README whose table has rows of three benchmarks in
two columns, with results of one: that one's figures are replaced where they
stood in the column run, the other benchmarks' and the other column's are
kept, text around the table is untouched, and the column's line above the
table says which rows are new. Results of a benchmark not named on the command
line (left by an earlier run) are not read. A run into the other column fills
only that column.
Usage: test_bench_table.py PATH/TO/bench_table.py"""
import json
import os
import subprocess
import sys
import tempfile

OLD_NOTE = "Taken 2026-01-01 on 2 cores."
README = """# Title

<!-- figures:begin -->
Median of the pairs, quartiles in brackets.
- Debian 12: %s
- Debian 13: Taken 2026-01-02 in a root.

| figure | measured as | Debian 12 | Debian 13 |
|---|---|---|---|
| start-up, 20 buttons | CPU to a mapped, quiet window ÷ bare Qt window | 1.46 (1.45–1.51); 0.078 s vs 0.053 s | 1.50 |
| shortcut reading, all fixtures | thread CPU ÷ reading the same bytes | 9.99 (9.98–9.99) | 8.88 |
| capture tick | thread CPU ÷ a whole repaint | 0.27 (0.24–0.27) | — |
<!-- figures:end -->

After the table.
""" % OLD_NOTE


def result(folder, name, benchmarks):
    with open(os.path.join(folder, name + ".json"), "w") as f:
        json.dump({"benchmarks": benchmarks}, f)


def run(script, work, readme, machine, *args):
    env = dict(os.environ, MIRVANE_BENCH_MACHINE=machine)
    subprocess.run([sys.executable, script, *args, work, readme, "lnk_read"], check=True, env=env)
    with open(readme) as f:
        return f.read()


def rows_of(text):
    return [line for line in text.splitlines() if line.startswith("| ") and not line.startswith("| figure")]


def main():
    script = sys.argv[1]
    with tempfile.TemporaryDirectory() as work:
        readme = os.path.join(work, "README.md")
        with open(readme, "w") as f:
            f.write(README)
        result(work, "lnk_read", [{"name": "BM_ReadShellLink_AllFixtures/real_time", "run_type": "iteration",
                                   "x_disk_read": 1.5, "x_disk_read_q1": 1.4, "x_disk_read_q3": 1.6}])
        # Stale: from an earlier run, not named now.
        result(work, "capture_tick", [{"name": "BM_TickOverWholeRepaint", "run_type": "iteration",
                                       "tick_over_full": 5.0}])
        text = run(script, work, readme, "Taken 2026-02-02 on 2 cores.")
        # The same run once more: its note in the heading is replaced, not repeated.
        again = run(script, work, readme, "Taken 2026-02-03 on 2 cores.").splitlines()[4]
        # The other column, taken in full by the same benchmark.
        other = run(script, work, readme, "Taken 2026-02-04 in a root.", "--column", "Debian 13")

    failures = []
    expected_rows = [
        "| start-up, 20 buttons | CPU to a mapped, quiet window ÷ bare Qt window | 1.46 (1.45–1.51); 0.078 s vs 0.053 s | 1.50 |",
        "| shortcut reading, all fixtures | thread CPU ÷ reading the same bytes | 1.50 (1.40–1.60) | 8.88 |",
        "| capture tick | thread CPU ÷ a whole repaint | 0.27 (0.24–0.27) | — |",
    ]
    if "| figure | measured as | Debian 12 | Debian 13 |\n|---|---|---|---|\n" not in text:
        failures.append("the table's head:\n" + text)
    if rows_of(text) != expected_rows:
        failures.append("rows:\n  " + "\n  ".join(rows_of(text)))
    note = text.splitlines()[4]
    if not (note.startswith("- Debian 12: " + OLD_NOTE) and "`scripts/bench.sh lnk_read`" in note
            and note.endswith("Taken 2026-02-02 on 2 cores.")):
        failures.append("Debian 12's line: " + note)
    if text.splitlines()[5] != "- Debian 13: Taken 2026-01-02 in a root.":
        failures.append("Debian 13's line changed: " + text.splitlines()[5])
    if not (again.startswith("- Debian 12: " + OLD_NOTE) and again.count("`scripts/bench.sh lnk_read`") == 1
            and again.endswith("Taken 2026-02-03 on 2 cores.")):
        failures.append("Debian 12's line after the same run again: " + again)
    expected_other = [expected_rows[0], expected_rows[1].replace("| 8.88 |", "| 1.50 (1.40–1.60) |"), expected_rows[2]]
    if rows_of(other) != expected_other:
        failures.append("rows after the Debian 13 run:\n  " + "\n  ".join(rows_of(other)))
    if "`scripts/bench.sh lnk_read`" not in other.splitlines()[5] or not other.splitlines()[4].endswith("2026-02-03 on 2 cores."):
        failures.append("lines after the Debian 13 run:\n" + "\n".join(other.splitlines()[4:6]))
    if not (text.startswith("# Title\n\n<!-- figures:begin -->") and text.endswith("<!-- figures:end -->\n\nAfter the table.\n")):
        failures.append("the text around the table changed:\n" + text)
    if failures:
        sys.exit("FAIL: " + "\n".join(failures))
    print("PASS: the rows of the benchmark run again replaced in place in their column, the others kept, stale results unread")


if __name__ == "__main__":
    main()
