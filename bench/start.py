#!/usr/bin/env python3
"""Start time and memory of the window build: from the moment the process is started to the end
of the present that first shows the title (the picture the program then waits on), and the
peak resident memory (VmHWM of /proc/PID/status) after the title, and again in the exercise
menu and in the first screen of the first exercise.

  bench/start.py [--runs 10] [--quick]

The start is taken on the monotonic clock just before the process is created, so process
creation and loading the libraries count. Targets: under 100 ms to the title, under 50 MB."""

import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import perfkit  # noqa: E402


def one_run(x, cmd, cwd, tmp, i, walk):
    trace = os.path.join(tmp, "trace%d.txt" % i)
    env = x.env(MILIM_TRACE=trace, SDL_AUDIODRIVER="dummy")
    t0 = time.monotonic_ns()
    p = subprocess.Popen(cmd, cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    mem = {}
    try:
        perfkit.wait_for_line(trace, "present", proc=p)
        time.sleep(1.5)  # the title is up and waits
        mem["title"] = perfkit.peak_rss_kib(p.pid)
        presents = perfkit.read_trace(trace).get("present", [])
        if walk:
            for state, keys in (("menu", ["Return", "Return"]), ("first exercise", ["Return",
                                                                                   "Return"])):
                for k in keys:
                    perfkit.xdotool(x, "key", k)
                    time.sleep(0.7)
                mem[state] = perfkit.peak_rss_kib(p.pid)
    finally:
        perfkit.stop(p)
    # The title: the first present of the picture that was last shown before any key.
    last = presents[-1][2]
    first = next(pr for pr in presents if pr[2] == last)
    return (first[1] - t0) / 1e6, (presents[0][1] - t0) / 1e6, mem


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=10)
    ap.add_argument("--program", choices=["probe", "game"], default="game")
    ap.add_argument("--quick", action="store_true")
    args = ap.parse_args()
    program = args.program
    if program == "game" and not os.path.exists(perfkit.game_path()):
        program = "probe"
    if program == "game":
        cmd, cwd = [perfkit.game_path()], os.path.join(perfkit.ROOT, "data")
    else:
        cmd, cwd = [perfkit.probe_path(), "wait"], None
    if not os.path.exists(cmd[0]):
        perfkit.skip(cmd[0] + " is not built")
    runs = 1 if args.quick else args.runs
    tmp = tempfile.mkdtemp(prefix="milim-start-")
    titles, firsts, mems = [], [], []
    with perfkit.Xvfb() as x:
        for i in range(runs):
            title, first, mem = one_run(x, cmd, cwd, tmp, i,
                                        walk=(program == "game" and i == 0 and not args.quick))
            titles.append(title)
            firsts.append(first)
            mems.append(mem)
    print("%s, %d runs:" % (" ".join(os.path.basename(c) for c in cmd), runs))
    print("  process start to the title shown: median %.1f ms, max %.1f ms (target < 100 ms)"
          % (perfkit.median(titles), max(titles)))
    print("  process start to the first present (the window's first picture): median %.1f ms"
          % perfkit.median(firsts))
    for state, kib in mems[0].items():
        print("  peak resident memory after the %s: %.1f MB (target < 50 MB)"
              % (state, kib / 1024.0))
    return 0


if __name__ == "__main__":
    perfkit.run_main(main)
