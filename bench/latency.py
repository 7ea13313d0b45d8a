#!/usr/bin/env python3
"""Answer time: from a key event reaching the window backend to the end of the present that
shows its effect (the first present after the key), under a virtual X server, keys sent with
xdotool. Times come from the backend's trace (MILIM_TRACE), on the monotonic clock.

  bench/latency.py [--keys 100] [--program probe|game] [--quick]

probe: the probe program moves a bar at each key. game: milim's exercise menu, two Enters
after the start, then Down and Up in turn move the menu cursor. Target: at most one display frame
(1000/refresh ms) plus 2 ms."""

import argparse
import os
import random
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import perfkit  # noqa: E402


def measure(program, keys, quick):
    tmp = tempfile.mkdtemp(prefix="milim-latency-")
    trace = os.path.join(tmp, "trace.txt")
    if program == "game":
        cmd, cwd, lead, key = [perfkit.game_path()], os.path.join(perfkit.ROOT, "data"), \
            ["Return", "Return"], ["Down", "Up"]
    else:
        cmd, cwd, lead, key = [perfkit.probe_path(), "wait"], None, [], ["space"]
    if not os.path.exists(cmd[0]):
        perfkit.skip(cmd[0] + " is not built")
    with perfkit.Xvfb() as x:
        p = subprocess.Popen(cmd, cwd=cwd, env=x.env(MILIM_TRACE=trace,
                                                      SDL_AUDIODRIVER="dummy"),
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            perfkit.wait_for_line(trace, "present", proc=p)
            for k in lead:
                time.sleep(0.6)
                perfkit.xdotool(x, "key", k)
            time.sleep(0.8)
            rng = random.Random(1)
            for i in range(keys):
                perfkit.xdotool(x, "key", key[i % len(key)])
                time.sleep(rng.uniform(0.05, 0.15))  # not in step with the frame rate
            time.sleep(0.3)
        finally:
            perfkit.stop(p)
    t = perfkit.read_trace(trace)
    refresh = 60
    start = t.get("start", [[]])[0]
    if "refresh" in start:
        refresh = int(start[start.index("refresh") + 1])
    key_times = [k[0] for k in t.get("key", [])][len(lead):]
    presents = sorted(t.get("present", []))
    lat, missing = [], 0
    for i, k in enumerate(key_times):
        nxt = key_times[i + 1] if i + 1 < len(key_times) else float("inf")
        shown = [pr for pr in presents if pr[0] >= k and pr[0] < nxt]
        if shown:
            lat.append((shown[0][1] - k) / 1e6)
        else:
            missing += 1
    return lat, missing, refresh


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--keys", type=int, default=100)
    ap.add_argument("--program", choices=["probe", "game"], default="probe")
    ap.add_argument("--quick", action="store_true")
    args = ap.parse_args()
    if not perfkit.have("xdotool"):
        perfkit.skip("xdotool is not installed")
    n = 5 if args.quick else args.keys
    lat, missing, refresh = measure(args.program, n, args.quick)
    target = 1000.0 / refresh + 2.0
    print("%s: %d keys, %d shown, %d without a present before the next key" %
          (args.program, n, len(lat), missing))
    if lat:
        print("key to screen: median %.2f ms, 99th percentile %.2f ms, max %.2f ms "
              "(target <= %.1f ms: one frame at %d Hz + 2 ms)" %
              (perfkit.median(lat), perfkit.percentile(lat, 99), max(lat), target, refresh))
    # The quick mode only shows that the machinery runs: a loaded machine may lose a key.
    return 0 if lat or args.quick else 1


if __name__ == "__main__":
    perfkit.run_main(main)
