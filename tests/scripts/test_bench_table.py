#!/usr/bin/env python3
"""bench_table.py run on a README whose table has rows of three benchmarks,
with results of one: that one's rows are replaced where they stood, the
others' are kept, text around the table is untouched, and the line above the
table says which rows are new. Results of a benchmark not named on the
command line (left by an earlier run) are not read.
Usage: test_bench_table.py PATH/TO/bench_table.py"""
import json
import os
import subprocess
import sys
import tempfile

OLD_HEADING = "Median of the pairs, quartiles in brackets. Taken 2026-01-01 on 2 cores."
README = """# Title

<!-- figures:begin -->
%s

| figure | measured as | value |
|---|---|---|
| start-up, 20 buttons | CPU to a mapped, quiet window ÷ bare Qt window | 1.46 (1.45–1.51); 0.078 s vs 0.053 s |
| shortcut reading, all fixtures | thread CPU ÷ reading the same bytes | 9.99 (9.98–9.99) |
| capture tick | thread CPU ÷ a whole repaint | 0.27 (0.24–0.27) |
<!-- figures:end -->

After the table.
""" % OLD_HEADING


def result(folder, name, benchmarks):
    with open(os.path.join(folder, name + ".json"), "w") as f:
        json.dump({"benchmarks": benchmarks}, f)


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
        env = dict(os.environ, MIRVANE_BENCH_MACHINE="Taken 2026-02-02 on 2 cores.")
        subprocess.run([sys.executable, script, work, readme, "lnk_read"], check=True, env=env)
        with open(readme) as f:
            text = f.read()
        # The same run once more: its note in the heading is replaced, not repeated.
        env["MIRVANE_BENCH_MACHINE"] = "Taken 2026-02-03 on 2 cores."
        subprocess.run([sys.executable, script, work, readme, "lnk_read"], check=True, env=env)
        with open(readme) as f:
            again = f.read().splitlines()[3]

    failures = []
    expected_rows = [
        "| start-up, 20 buttons | CPU to a mapped, quiet window ÷ bare Qt window | 1.46 (1.45–1.51); 0.078 s vs 0.053 s |",
        "| shortcut reading, all fixtures | thread CPU ÷ reading the same bytes | 1.50 (1.40–1.60) |",
        "| capture tick | thread CPU ÷ a whole repaint | 0.27 (0.24–0.27) |",
    ]
    rows = [line for line in text.splitlines() if line.startswith("| ") and not line.startswith("| figure")]
    if rows != expected_rows:
        failures.append("rows:\n  " + "\n  ".join(rows))
    heading = text.splitlines()[3]
    if not (heading.startswith(OLD_HEADING) and "`scripts/bench.sh lnk_read`" in heading
            and heading.endswith("Taken 2026-02-02 on 2 cores.")):
        failures.append("heading: " + heading)
    if not (again.startswith(OLD_HEADING) and again.count("`scripts/bench.sh lnk_read`") == 1
            and again.endswith("Taken 2026-02-03 on 2 cores.")):
        failures.append("heading after the same run again: " + again)
    if not (text.startswith("# Title\n\n<!-- figures:begin -->") and text.endswith("<!-- figures:end -->\n\nAfter the table.\n")):
        failures.append("the text around the table changed:\n" + text)
    if failures:
        sys.exit("FAIL: " + "\n".join(failures))
    print("PASS: the rows of the benchmark run again replaced in place, the others kept, stale results unread")


if __name__ == "__main__":
    main()
