#!/usr/bin/env python3
"""Time `lexiscribe-cli check` against `lexiscribe-cli pack` on the same generated source text, and
measure the checker's memory above the process's base.

    bench/check_bench.py [--cli build/rel/bin/lexiscribe-cli] [--entries 450000] [--runs 3]
    bench/check_bench.py --cli ... --text BIG.txt          # a source text made beforehand

The text comes from bench/gen_source.py (seed 1; 450,000 entries make about 200 MB). Its style
sheet, bench.css, is written beside it, so the resource check finds it. Each run measures CPU time
(user + system) and peak resident size with /usr/bin/time -v; the best of the runs is kept. The
base is the peak of `check` on a one-entry text; the memory per entry is (peak - base) / entries,
set beside the bytes of the headwords (the keys). `check --markup` is measured once on its own.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile


def measure(command):
    """(CPU seconds, peak resident KiB, exit status) of one run under /usr/bin/time -v."""
    result = subprocess.run(["/usr/bin/time", "-v"] + command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    text = result.stderr.decode(errors="replace")
    cpu = sum(float(re.search(rf"{kind} time \(seconds\): (\S+)", text).group(1)) for kind in ("User", "System"))
    peak = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", text).group(1))
    status = int(re.search(r"Exit status: (\d+)", text).group(1))
    return cpu, peak, status


def headword_bytes(path):
    """Entries and the bytes of their headwords: what the headword table must hold."""
    entries = keys = 0
    expect = True
    with open(path, "rb") as text:
        for line in text:
            if expect:
                keys += len(line.removeprefix(b"\xef\xbb\xbf").rstrip(b"\r\n"))
                entries += 1
                expect = False
            elif line.strip() == b"</>":
                expect = True
    return entries, keys


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cli", default=os.path.join(os.path.dirname(__file__), "..", "build", "rel", "bin",
                                                       "lexiscribe-cli"))
    parser.add_argument("--entries", type=int, default=450000)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--text", help="check this source text instead of a generated one")
    parser.add_argument("--no-markup", action="store_true", help="leave out the run with --markup")
    args = parser.parse_args()

    folder = tempfile.mkdtemp(prefix="check_bench_")
    try:
        text = args.text
        if not text:
            text = os.path.join(folder, "big.txt")
            subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "gen_source.py"),
                            "--entries", str(args.entries), "--seed", "1", text], check=True)
        css = os.path.join(os.path.dirname(os.path.abspath(text)), "bench.css")
        made_css = not os.path.exists(css)
        if made_css:
            with open(css, "w") as out:
                out.write(".hw { font-weight: bold }\n")
        small = os.path.join(folder, "small.txt")
        with open(small, "wb") as out:
            out.write(b"a\r\nx\r\n</>\r\n")
        entries, keys = headword_bytes(text)
        print(f"text: {text}: {os.path.getsize(text) / 1e6:.1f} MB, {entries} entries, headwords {keys / 1e6:.1f} MB")

        mdx = os.path.join(folder, "out.mdx")
        best = {}
        for _ in range(args.runs):
            rows = {
                "pack": measure([args.cli, "pack", text, "-o", mdx]),
                "check": measure([args.cli, "check", text, "--max", "100"]),
                "check (base)": measure([args.cli, "check", small]),
            }
            for name, row in rows.items():
                old = best.get(name)
                best[name] = tuple(min(x, y) for x, y in zip(row, old)) if old else row
        if not args.no_markup:
            best["check --markup"] = measure([args.cli, "check", text, "--markup", "--max", "100"])

        print(f"{'':16} {'cpu':>8} {'peak RSS':>12} {'exit':>5}")
        for name, (cpu, peak, status) in best.items():
            print(f"{name:16} {cpu:7.2f}s {peak / 1024:8.1f} MiB {status:5}")
        base = best["check (base)"][1] * 1024
        above = best["check"][1] * 1024 - base
        print(f"check / pack CPU: {best['check'][0] / best['pack'][0]:.2f}")
        print(f"check memory above base: {above / 2**20:.1f} MiB = headwords {keys / 2**20:.1f} MiB + "
              f"{(above - keys) / entries:.1f} bytes an entry")
        if "check --markup" in best:
            print(f"check --markup / pack CPU: {best['check --markup'][0] / best['pack'][0]:.2f}")
        if made_css:
            os.remove(css)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
