#!/usr/bin/env python3
"""Delay precision and the one-second message, in a window under a virtual X server.

  bench/timing.py [--rounds 20] [--game] [--quick]

The probe program Delays for a set of lengths (1 to 250 ms) ROUNDS times; the backend's trace
gives each Delay's real length on SDL's counter (target: within 1 ms of what was asked). Then
it shows a message, Delays 1000 ms and erases it: the time from the end of the present that
showed it to the end of the present that erased it is the message's time on the screen
(target 1000 ms). With --game the same is read from milim: Enter on the first item of the
first exercise gives a message for a second (right or wrong)."""

import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import perfkit  # noqa: E402


def run(cmd, cwd, keys, settle):
    tmp = tempfile.mkdtemp(prefix="milim-timing-")
    trace = os.path.join(tmp, "trace.txt")
    with perfkit.Xvfb() as x:
        p = subprocess.Popen(cmd, cwd=cwd, env=x.env(MILIM_TRACE=trace, SDL_AUDIODRIVER="dummy"),
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            perfkit.wait_for_line(trace, "present", proc=p)
            for k in keys:
                time.sleep(0.8)
                perfkit.xdotool(x, "key", k)
            end = time.monotonic() + settle
            while p.poll() is None and time.monotonic() < end:
                time.sleep(0.05)
        finally:
            perfkit.stop(p)
    return perfkit.read_trace(trace)


def messages(t):
    """For each Delay of 1000 ms: the present inside it (showing the message) and the first
    present after it (erasing it)."""
    out = []
    presents = sorted(t.get("present", []))
    for d in t.get("delay", []):
        if d[0] != 1000 or len(d) < 4:
            continue
        begin, end = d[2], d[3]
        shown = [p for p in presents if begin <= p[0] <= end]
        after = [p for p in presents if p[0] >= end]
        if shown and after:
            out.append((after[0][1] - shown[0][1]) / 1e6)
    return out


def report_delays(t):
    errs = {}
    for d in t.get("delay", []):
        asked, got = d[0], d[1] / 1e6
        if asked == 1000:
            continue
        errs.setdefault(int(asked), []).append(got - asked)
    allerr = [e for v in errs.values() for e in v]
    print("Delay lengths on SDL's counter (error = real - asked):")
    for ms in sorted(errs):
        v = errs[ms]
        print("  Delay(%4d): %3d runs, error mean %+.3f ms, min %+.3f, max %+.3f"
              % (ms, len(v), sum(v) / len(v), min(v), max(v)))
    if allerr:
        over = sum(1 for e in allerr if abs(e) > 1.0)
        print("  all %d: |error| median %.3f ms, 99th percentile %.3f ms, max %.3f ms; "
              "%d beyond 1 ms (target: within 1 ms)"
              % (len(allerr), perfkit.median([abs(e) for e in allerr]),
                 perfkit.percentile([abs(e) for e in allerr], 99),
                 max(abs(e) for e in allerr), over))
        first = t["delay"][0]
        print("  of them the first, Delay(%d), which also shows the window's first picture: "
              "error %+.3f ms" % (first[0], first[1] / 1e6 - first[0]))


def machine_baseline(rounds):
    """The same lengths slept by this script: how late this machine wakes a sleeper anyway."""
    errs = []
    for _ in range(rounds):
        for ms in (1, 2, 3, 5, 10, 15, 20, 33, 50, 100, 250):
            t = time.monotonic_ns()
            time.sleep(ms / 1000.0)
            errs.append((time.monotonic_ns() - t) / 1e6 - ms)
    print("this machine's own sleep (the script's time.sleep, same lengths): |error| median "
          "%.3f ms, 99th percentile %.3f ms, max %.3f ms; load average %s"
          % (perfkit.median(errs), perfkit.percentile(errs, 99), max(errs),
             perfkit.load_average()))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--rounds", type=int, default=20)
    ap.add_argument("--game", action="store_true")
    ap.add_argument("--quick", action="store_true")
    args = ap.parse_args()
    probe = perfkit.probe_path()
    if not os.path.exists(probe):
        perfkit.skip("the probe is not built")
    rounds = 1 if args.quick else args.rounds
    machine_baseline(rounds)
    t = run([probe, "delays", str(rounds)], None, [], settle=60)
    report_delays(t)
    shown = messages(t)
    print("probe message on screen: %s ms (target 1000 ms)" %
          ", ".join("%.1f" % s for s in shown))
    if args.game and not args.quick and os.path.exists(perfkit.game_path()):
        # Title, instructions, exercise 1, level 1, then Enter on the first item.
        g = run([perfkit.game_path()], os.path.join(perfkit.ROOT, "data"),
                ["Return", "Return", "Return", "Return", "Return"], settle=4)
        shown = messages(g)
        print("milim message on screen: %s ms (target 1000 ms)" %
              (", ".join("%.1f" % s for s in shown) or "no Delay(1000) seen"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
