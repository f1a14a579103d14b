#!/usr/bin/env python3
"""Times `lexiscribe-cli show --words-from` with a dictionary's headwords in file order and shuffled.

Looking up a list of words fetches every word's record from its record block. In file order one
decoded block serves the words after it; in a shuffled list each word may need another block. The
command reads the records of a batch of words in file order and prints them in list order, so both
runs should cost about the same. Each run writes the whole output to /dev/null.

    python3 bench/show_words_bench.py --cli build/rel/bin/lexiscribe-cli --mdx /tmp/big.mdx [--runs 3]

Without --mdx a dictionary is generated with gen_source.py and packed (1,000,000 entries by default,
about 3 minutes) into a temporary folder, which is removed afterwards.
"""

import argparse
import os
import random
import resource
import subprocess
import sys
import tempfile
import time


def run_timed(args, stdin=None):
    """Runs args with output to /dev/null; returns (wall seconds, CPU seconds of the child)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    with open(os.devnull, "wb") as sink:
        done = subprocess.run(args, stdout=sink, stderr=subprocess.PIPE, stdin=stdin)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if done.returncode != 0:
        sys.exit("failed (%d): %s\n%s" % (done.returncode, " ".join(args), done.stderr.decode(errors="replace")))
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cli", required=True, help="lexiscribe-cli to run (a Release build)")
    parser.add_argument("--mdx", help="dictionary to look words up in (default: generate one)")
    parser.add_argument("--entries", type=int, default=1_000_000, help="entries of a generated dictionary")
    parser.add_argument("--runs", type=int, default=3, help="runs of each order (default 3)")
    parser.add_argument("--follow", action="store_true", help="pass --follow as well")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="lexiscribe-show-bench-") as work:
        mdx = args.mdx
        if not mdx:
            text = os.path.join(work, "big.txt")
            mdx = os.path.join(work, "big.mdx")
            here = os.path.dirname(os.path.abspath(__file__))
            subprocess.run([sys.executable, os.path.join(here, "gen_source.py"), "--entries", str(args.entries),
                            text], check=True)
            subprocess.run([args.cli, "pack", text, "-o", mdx], check=True)
            os.remove(text)
        in_order = os.path.join(work, "in-order.txt")
        shuffled = os.path.join(work, "shuffled.txt")
        # Every headword once, in file order: a headword stored n times is looked up once and gives
        # its n entries (listing it n times would print n * n entries).
        subprocess.run([args.cli, "headwords", mdx, "-o", in_order], check=True)
        with open(in_order, "rb") as f:
            words = list(dict.fromkeys(w for w in f.read().split(b"\r\n") if w))
        with open(in_order, "wb") as f:
            f.write(b"\n".join(words) + b"\n")
        random.Random(1).shuffle(words)
        with open(shuffled, "wb") as f:
            f.write(b"\n".join(words) + b"\n")
        print("%s: %d distinct headwords" % (mdx, len(words)))

        extra = ["--follow"] if args.follow else []
        results = {"file order": [], "shuffled": []}
        for _ in range(args.runs):  # alternated, so both orders see the same load
            for name, words_file in (("file order", in_order), ("shuffled", shuffled)):
                results[name].append(run_timed([args.cli, "show", mdx, "--words-from", words_file] + extra))
        for name, runs in results.items():
            walls = sorted(w for w, _ in runs)
            cpus = sorted(c for _, c in runs)
            print("%-10s wall %.2f-%.2f s (best %.2f), CPU %.2f-%.2f s (best %.2f)"
                  % (name, walls[0], walls[-1], walls[0], cpus[0], cpus[-1], cpus[0]))
        best = {name: min(c for _, c in runs) for name, runs in results.items()}
        print("shuffled / file order, best CPU: %.2f" % (best["shuffled"] / best["file order"]))


if __name__ == "__main__":
    main()
