#!/usr/bin/env python3
"""Times `lexiscribe-cli search` against `lexiscribe-cli export` of the same dictionary.

For each query the search runs with its hits going to a pipe that this script reads, so the time
from the start to the first hit's line is measured as a reader of the output sees it; the export
writes its source text to a file in the same folder as the dictionary's (use /dev/shm to keep the
disk out of it). Every run reports wall time, CPU time (user + system) and peak memory (RSS); runs
of the two commands alternate, so both see the same load.

    python3 bench/entry_search_bench.py --cli build/rel/bin/lexiscribe-cli --mdx /tmp/big.mdx [--runs 3]

Without --mdx a dictionary is generated with gen_source.py and packed (1,000,000 entries by default,
about 3 minutes) into a temporary folder, which is removed afterwards.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

# Queries over the generated text: a literal found nowhere (the whole dictionary is searched and
# nothing printed), one in about 4,500 entries, one in most entries, a pattern, and markup.
QUERIES = [
    ("literal, no hit", ["zebra"]),
    ("literal, 4.5k hits", ["tionster"]),
    ("literal, common", ["the"]),
    ("regex", ["\\bsee [a-z]+ster\\b", "--regex"]),
    ("--raw", ["class=\"lbl\">formal", "--raw"]),
]


def run(args, first_line=False):
    """Runs args; returns (wall s, CPU s, peak RSS MB, seconds to the first line of output or None)."""
    start = time.perf_counter()
    first = None
    with subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE) as child:
        if first_line:
            line = child.stdout.readline()
            if line:
                first = time.perf_counter() - start
        for _ in iter(lambda: child.stdout.read(1 << 20), b""):
            pass
        err = child.stderr.read()
        _, status, usage = os.wait4(child.pid, 0)
        child.returncode = os.waitstatus_to_exitcode(status)
    wall = time.perf_counter() - start
    if child.returncode not in (0, 1):
        sys.exit("failed (%d): %s\n%s" % (child.returncode, " ".join(args), err.decode(errors="replace")))
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024, first, err.decode(errors="replace").strip()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cli", required=True, help="lexiscribe-cli to run (a Release build)")
    parser.add_argument("--mdx", help="dictionary to search (default: generate one)")
    parser.add_argument("--entries", type=int, default=1_000_000, help="entries of a generated dictionary")
    parser.add_argument("--runs", type=int, default=3, help="runs of each command (default 3)")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="lexiscribe-search-bench-") as work:
        mdx = args.mdx
        if not mdx:
            text = os.path.join(work, "big.txt")
            mdx = os.path.join(work, "big.mdx")
            here = os.path.dirname(os.path.abspath(__file__))
            subprocess.run([sys.executable, os.path.join(here, "gen_source.py"), "--entries", str(args.entries),
                            text], check=True)
            subprocess.run([args.cli, "pack", text, "-o", mdx], check=True)
            os.remove(text)
        exported = os.path.join(os.path.dirname(os.path.abspath(mdx)), "lexiscribe-search-bench-export.txt")
        # One run first, so the index cache is built and the file is in the page cache.
        run([args.cli, "headwords", mdx])

        results = {"export": []}
        for name, _ in QUERIES:
            results[name] = []
        summaries = {}
        try:
            for _ in range(args.runs):
                results["export"].append(run([args.cli, "export", mdx, "-o", exported]))
                for name, query in QUERIES:
                    outcome = run([args.cli, "search", mdx] + query, first_line=True)
                    results[name].append(outcome)
                    summaries[name] = outcome[4].splitlines()[-1] if outcome[4] else ""
        finally:
            if os.path.exists(exported):
                os.remove(exported)

        export_cpu = min(r[1] for r in results["export"])
        export_wall = min(r[0] for r in results["export"])
        print("%s, %d runs each; best of the runs (ratios against the best export)" % (mdx, args.runs))
        print("%-18s %8s %8s %9s %9s %9s %8s  %s" % ("command", "wall s", "CPU s", "wall/exp", "CPU/exp",
                                                   "first s", "RSS MB", "summary"))
        for name, runs in results.items():
            wall = min(r[0] for r in runs)
            cpu = min(r[1] for r in runs)
            rss = max(r[2] for r in runs)
            firsts = [r[3] for r in runs if r[3] is not None]
            first = "%.3f" % min(firsts) if firsts else "-"
            print("%-18s %8.2f %8.2f %9.2f %9.2f %9s %8.0f  %s" % (name, wall, cpu, wall / export_wall,
                                                                 cpu / export_cpu, first, rss,
                                                                 summaries.get(name, "")))


if __name__ == "__main__":
    main()
