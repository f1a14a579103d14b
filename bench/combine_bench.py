#!/usr/bin/env python3
"""Combine two generated dictionaries with lexiscribe-cli and compare, in one run, against the
baseline of sorting the same keys with `LC_ALL=C sort` plus a `cat` of the inputs.

    bench/combine_bench.py [--cli build/bin/lexiscribe-cli] [--entries 200000] [--runs 3] [--sorted]
    bench/combine_bench.py --cli ... --inputs A.txt B.txt      # source texts made beforehand

The two dictionaries come from bench/gen_source.py with seeds 1 and 2, or are the files given.

Time and peak memory come from /usr/bin/time -v (best of the runs for each). The inputs are made in
a temporary folder and removed at the end. The ratios are combine / (sort + cat), for wall-clock and
for CPU time (user + system). The peak resident size of combine includes the pages of its mapped
inputs, which are page cache shared with the system rather than memory of its own.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time


def generate(path, entries, seed, ordered):
    """A dictionary of bench/gen_source.py; two seeds give dictionaries that share many headwords."""
    command = [sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "gen_source.py"),
               "--entries", str(entries), "--seed", str(seed), path]
    if ordered:
        command.append("--sorted")
    subprocess.run(command, check=True)


def write_keys(sources, path):
    """The headword lines of the sources, one per line: what the merge sorts."""
    with open(path, "wb") as out:
        for source in sources:
            with open(source, "rb") as text:
                expect = True
                for line in text:
                    if expect:
                        out.write(line.removeprefix(b"\xef\xbb\xbf").rstrip(b"\r\n") + b"\n")
                        expect = False
                    elif line.strip() == b"</>":
                        expect = True


def measure(command, env=None, stdout=subprocess.DEVNULL):
    """(wall seconds, CPU seconds, peak resident KiB) of one run under /usr/bin/time -v."""
    result = subprocess.run(["/usr/bin/time", "-v"] + command, env=env, stdout=stdout,
                            stderr=subprocess.PIPE, check=True)
    text = result.stderr.decode(errors="replace")
    wall = re.search(r"Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): (\S+)", text).group(1)
    seconds = 0.0
    for part in wall.split(":"):
        seconds = seconds * 60 + float(part)
    cpu = sum(float(re.search(rf"{kind} time \(seconds\): (\S+)", text).group(1)) for kind in ("User", "System"))
    peak = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", text).group(1))
    return seconds, cpu, peak


def peak_anonymous(command, env):
    """Peak anonymous resident memory (KiB) of one run, sampled from /proc every 10 ms: the memory of
    the process's own, without the page-cache pages of the files it maps."""
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    peak = 0
    while process.poll() is None:
        try:
            with open(f"/proc/{process.pid}/status") as status:
                for line in status:
                    if line.startswith("RssAnon:"):
                        peak = max(peak, int(line.split()[1]))
        except OSError:
            pass
        time.sleep(0.01)
    return peak


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cli", default=os.path.join(os.path.dirname(__file__), "..", "build", "bin",
                                                       "lexiscribe-cli"))
    parser.add_argument("--entries", type=int, default=200000)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--sorted", action="store_true", help="inputs in headword order (default: random order)")
    parser.add_argument("--inputs", nargs=2, metavar="TEXT", help="combine these source texts instead")
    args = parser.parse_args()

    folder = tempfile.mkdtemp(prefix="combine_bench_")
    try:
        if args.inputs:
            a, b = args.inputs
        else:
            a, b = os.path.join(folder, "a.txt"), os.path.join(folder, "b.txt")
            generate(a, args.entries, 1, args.sorted)
            generate(b, args.entries, 2, args.sorted)
        keys = os.path.join(folder, "keys.txt")
        write_keys([a, b], keys)
        out = os.path.join(folder, "out.txt")
        env = dict(os.environ, TMPDIR=folder, LC_ALL="C")
        size = os.path.getsize(a) + os.path.getsize(b)
        print(f"inputs: {a}, {b}: {size / 2**20:.1f} MiB")

        best = {}
        for _ in range(args.runs):
            rows = {
                "combine": measure([args.cli, "combine", "-o", out, a, b], env=env),
                "sort keys": measure(["sort", "-o", os.devnull, keys], env=env),
                "cat inputs": measure(["cat", a, b], env=env),
            }
            for name, row in rows.items():
                old = best.get(name)
                best[name] = tuple(min(x, y) for x, y in zip(row, old)) if old else row

        anonymous = peak_anonymous([args.cli, "combine", "-o", out, a, b], env)
        print(f"{'':12} {'wall':>8} {'cpu':>8} {'peak RSS':>12}")
        for name, (seconds, cpu, peak) in best.items():
            print(f"{name:12} {seconds:7.2f}s {cpu:7.2f}s {peak / 1024:8.1f} MiB")
        wall = best["sort keys"][0] + best["cat inputs"][0]
        cpu = best["sort keys"][1] + best["cat inputs"][1]
        print(f"combine / (sort + cat): wall {best['combine'][0] / wall:.2f}, cpu {best['combine'][1] / cpu:.2f}")
        print(f"combine peak anonymous memory (without mapped input pages): {anonymous / 1024:.1f} MiB")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
