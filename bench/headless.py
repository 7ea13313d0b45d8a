#!/usr/bin/env python3
"""Headless speed: a scripted run through every exercise at level 1, program time (the
headless backend's virtual clock, written at the end when MILIM_TRACE names a file) against
the wall time the run took. Target: at least 200 times faster than real time.

  bench/headless.py [--rounds 40] [--quick]

The script answers by trying the bank words in turn (Enter, Right) and moving on (Down), so
that right answers (border, message, prize) and wrong ones (and the reveal after three) all
come; Esc ends an exercise that is still running, then keys take the results and the
intermission screens away. Total CPU time of the run is reported beside the wall time, and
how often each of the eight prizes and each intermission drawing came (from the trace)."""

import argparse
import os
import resource
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import perfkit  # noqa: E402


def script(rounds):
    lines = ["key Space", "key Space"]  # title, instructions
    for kind in perfkit.exercise_kinds():
        lines.append("key " + kind["digit"])
        lines.append("key Enter")  # level 1
        for _ in range(rounds):
            lines.append("key " + " ".join(["Enter", "Right"] * 9 + ["Down"]))
        lines.append("key Esc")
        lines.append("key Space Space Space")
    lines.append("key " + perfkit.exit_digit())
    return "\n".join(lines) + "\n"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--rounds", type=int, default=40)
    ap.add_argument("--quick", action="store_true")
    args = ap.parse_args()
    game = perfkit.game_path()
    if not os.path.exists(game):
        perfkit.skip("milim is not built")
    rounds = 1 if args.quick else args.rounds
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "run.script")
        with open(path, "w") as f:
            f.write(script(rounds))
        trace = os.path.join(tmp, "trace.txt")
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        t0 = time.monotonic()
        r = subprocess.run([game, "--headless", "--script", path, "--data-dir",
                            os.path.join(perfkit.ROOT, "data"), "--seed", "1"],
                           env=dict(os.environ, MILIM_TRACE=trace),
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        wall = time.monotonic() - t0
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        if not os.path.exists(trace):
            print("no program time written (exit code %d): %s" % (r.returncode, r.stderr[-300:]))
            return 1
        program_ns, events = 0, {}
        with open(trace) as f:
            for line in f:
                word = line.split()
                if word[0] == "end":
                    program_ns = int(word[1])
                elif word[0] == "event":
                    events[(word[1], int(word[2]))] = int(word[3])
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    print("headless run, 5 exercises at level 1, %d answer rounds each (exit code %d):"
          % (rounds, r.returncode))
    print("  program time %.1f s, wall time %.3f s, CPU %.3f s, peak resident %.1f MB"
          % (program_ns / 1e9, wall, cpu, after.ru_maxrss / 1024.0))
    print("  %.0f times faster than real time (target >= 200)" % (program_ns / 1e9 / wall))
    for name, kinds in (("prize", range(8)), ("intermission", (11, 12))):
        seen = ["%d: %d" % (k, events.get((name, k), 0)) for k in kinds]
        every = all(events.get((name, k), 0) > 0 for k in kinds)
        print("  %s, times each came: %s%s" % (name, ", ".join(seen),
                                                "" if every else "  (not every one came)"))
        if not any(events.get((name, k), 0) for k in kinds):
            print("  the trace marked no %s at all" % name)
            return 1
    return 0


if __name__ == "__main__":
    perfkit.run_main(main)
