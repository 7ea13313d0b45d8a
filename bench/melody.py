#!/usr/bin/env python3
"""The melody's tick rate and the audio stream over a long run, and the cost of the sound.

  bench/melody.py [--seconds 60] [--quick]      (the record: --seconds 600)

Two window runs of the probe playing the built-in melody on the emulated FM card, side by side:
one with an audio device (a private PulseAudio daemon's null sink when pulseaudio is installed,
else SDL's dummy device; both take samples at the real rate, as a sound card does), one with no
device at all (the silent run's tick thread). From the backend's trace (one line per audio
buffer or tick-thread wake: samples so far, ticks so far, timer divisor):
  - the tick rate against the samples and against the monotonic clock, beside the exact
    1193180 / 32767 Hz (target: within 0.1 %), over the whole run and per minute (drift);
  - audio deadline misses: a buffer rendered more slowly than it plays, or a callback that came
    more than two buffers after the one before; with the PulseAudio daemon, also the underruns
    it counted in our stream (its log);
  - the share of one core the callback's rendering takes (chip emulation, mixing, ticks).
Then the sound module's own benchmarks (BM_Melody*): CPU per second of audio (target < 2 %)."""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import perfkit  # noqa: E402

RATE = 44100
TICK_HZ = 1193180.0 / 32767.0


def analyse(name, lines, device):
    lines = [a for a in lines if int(a[5]) == 32767]
    if len(lines) < 3:
        print("%s: too few audio lines at divisor 32767 (%d)" % (name, len(lines)))
        return
    # After each line: `ticks` ticks have run over the first `pos` samples, at clock time `end`.
    pts = [(a[2] + a[3], a[4], a[1]) for a in lines]
    (p0, k0, t0), (p1, k1, t1) = pts[0], pts[-1]
    by_samples = (k1 - k0) / ((p1 - p0) / RATE)
    by_clock = (k1 - k0) / ((t1 - t0) / 1e9)
    print("%s: %.0f s, %d ticks" % (name, (t1 - t0) / 1e9, k1 - k0))
    print("  tick rate by the samples %.5f Hz (%+.4f %%), by the clock %.5f Hz (%+.4f %%); "
          "exact %.5f Hz" % (by_samples, 100 * (by_samples / TICK_HZ - 1), by_clock,
                             100 * (by_clock / TICK_HZ - 1), TICK_HZ))
    # Per minute (or per tenth of a short run): the rate by the clock, to show drift.
    span = max(60e9, (t1 - t0) / 10)
    rates, i = [], 0
    while True:
        j = next((n for n in range(i, len(pts)) if pts[n][2] - pts[i][2] >= span), None)
        if j is None:
            break
        rates.append((pts[j][1] - pts[i][1]) / ((pts[j][2] - pts[i][2]) / 1e9))
        i = j
    if rates:
        dev = [100 * (r / TICK_HZ - 1) for r in rates]
        print("  per %.0f s by the clock: %s %%" % (span / 1e9, " ".join("%+.3f" % d for d in dev)))
    # Ticks lost or gained against the clock from start to end.
    print("  ticks over the run vs the clock: %d counted, %.1f expected" %
          (k1 - k0, (t1 - t0) / 1e9 * TICK_HZ))
    if not device:
        return
    durations = [(a[1] - a[0]) / 1e6 for a in lines]
    period = lines[0][3] / RATE * 1e3
    slow = sum(1 for d in durations if d > period)
    gaps = [(b[0] - a[0]) / 1e6 for a, b in zip(lines, lines[1:])]
    late = sum(1 for g in gaps if g > 2 * period)
    # How far the device's consumption fell behind (+) the clock: the device's own clock.
    lag = [((a[0] - lines[0][0]) / 1e6) - (a[2] - lines[0][2]) / RATE * 1e3 for a in lines]
    busy = sum(a[1] - a[0] for a in lines) / (lines[-1][1] - lines[0][0])
    print("  %d buffers of %.1f ms: render median %.3f ms, max %.3f ms; gap between callbacks "
          "median %.1f ms, max %.1f ms; the device took %.1f ms less than the clock by the end"
          % (len(lines), period, perfkit.median(durations), max(durations),
             perfkit.median(gaps), max(gaps), lag[-1]))
    print("  deadline misses: %d renders slower than the buffer plays, %d callbacks more than "
          "two buffers after the one before (target: none)" % (slow, late))
    print("  audio callback's share of one core: %.2f %%" % (100 * busy))


def sound_benchmarks(quick):
    bench = os.path.join(perfkit.build_dir(), "bench", "milim_bench")
    if not os.path.exists(bench):
        return
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out.json")
        cmd = [bench, "--benchmark_filter=BM_Melody", "--benchmark_out=" + out,
               "--benchmark_out_format=json"]
        if quick:
            cmd.append("--benchmark_min_time=0.01")
        subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        with open(out) as f:
            runs = json.load(f)["benchmarks"]
    print("sound module benchmarks (one second of audio per iteration):")
    for b in runs:
        scale = {"us": 1e-6, "ns": 1e-9, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
        print("  %-40s %s: %.2f %% of one core" % (b["name"], b.get("label", ""),
                                                  100 * b["cpu_time"] * scale))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seconds", type=float, default=60.0)
    ap.add_argument("--quick", action="store_true")
    args = ap.parse_args()
    probe = perfkit.probe_path()
    if not os.path.exists(probe):
        perfkit.skip("the probe is not built")
    seconds = 1.5 if args.quick else args.seconds
    tmp = tempfile.mkdtemp(prefix="milim-melody-")
    sound = perfkit.SoundServer()
    setups = [("with " + sound.name, sound.env(), True),
              ("silent run (no audio device)", {"SDL_AUDIODRIVER": "no-such-driver"}, False)]
    servers, procs, traces = [], [], []
    try:
        for i, (_, audio, _) in enumerate(setups):
            x = perfkit.Xvfb()
            servers.append(x)
            trace = os.path.join(tmp, "trace%d.txt" % i)
            traces.append(trace)
            procs.append(subprocess.Popen([probe, "wait", "--melody"],
                                          env=x.env(MILIM_TRACE=trace, **audio),
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        for p, trace in zip(procs, traces):
            perfkit.wait_for_line(trace, "present", proc=p)
        time.sleep(seconds)
    finally:
        for p in procs:
            perfkit.stop(p)
        for x in servers:
            x.close()
        underruns = sound.underruns()
        sound.close()
    if underruns is not None:
        print("the sound server's own count of underruns in our streams: %d (the stream's start "
              "and end count one each)" % underruns)
    for (name, _, device), trace in zip(setups, traces):
        t = perfkit.read_trace(trace)
        analyse(name, t.get("audio" if device else "tick", []), device)
        if device and "stream" in t:
            print("  the stream closed for quiet %d times during the melody (expected: never)"
                  % sum(1 for _ in t["stream"]))
    sound_benchmarks(args.quick)
    return 0


if __name__ == "__main__":
    perfkit.run_main(main)
