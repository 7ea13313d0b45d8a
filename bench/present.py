#!/usr/bin/env python3
"""The cost of presenting a frame in a real X window (a virtual X server), and under SDL's dummy
driver: the present benchmarks of milim_bench, timed over the whole process (all threads), with
the X server's own CPU time per present beside them.

  bench/present.py [--quick]

Target: converting and uploading one frame under 0.5 ms of CPU; an unchanged frame is not
uploaded again (BM_SdlPresentUnchangedFrame only compares)."""

import argparse
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import perfkit  # noqa: E402

FILTER = "Present|SdlUpload"


def run(env, quick):
    bench = os.path.join(perfkit.build_dir(), "bench", "milim_bench")
    if not os.path.exists(bench):
        perfkit.skip("milim_bench is not built")
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out.json")
        cmd = [bench, "--benchmark_filter=" + FILTER, "--benchmark_out=" + out,
               "--benchmark_out_format=json"]
        if quick:
            cmd.append("--benchmark_min_time=0.01")
        subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       check=True)
        with open(out) as f:
            return json.load(f)["benchmarks"]


def show(title, benchmarks):
    print(title)
    for b in benchmarks:
        if b.get("error_occurred"):
            print("  %-52s %s" % (b["name"], b.get("error_message", "error")))
            continue
        scale = {"us": 1e-3, "ns": 1e-6, "ms": 1.0}[b["time_unit"]]
        x = b.get("xserver_ms")
        print("  %-52s cpu %8.3f ms  wall %8.3f ms%s  %s" % (
            b["name"], b["cpu_time"] * scale, b["real_time"] * scale,
            "  X server %.3f ms" % x if x is not None else "", b.get("label", "")))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--quick", action="store_true")
    args = ap.parse_args()
    env = dict(os.environ, SDL_VIDEODRIVER="dummy")
    show("SDL dummy video driver (no display; our conversion alone):", run(env, args.quick))
    with perfkit.Xvfb() as x:
        # A sanitizer build: the X and D-Bus libraries keep memory to the end, leaks are
        # checked in the headless runs.
        asan = os.environ.get("ASAN_OPTIONS", "")
        asan = (asan + ":" if asan else "") + "detect_leaks=0"
        show("X11 window on Xvfb (%s):" % x.display,
             run(x.env(MILIM_XSERVER_PID=x.proc.pid, ASAN_OPTIONS=asan), args.quick))
    print("cpu: process CPU time per present (BM_Present*; BM_Sdl* count the calling thread)")
    return 0


if __name__ == "__main__":
    perfkit.run_main(main)
