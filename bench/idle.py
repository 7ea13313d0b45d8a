#!/usr/bin/env python3
"""CPU used while a screen waits for a key, beside Debian's dosbox idle at its own prompt.

Each program runs in its own virtual X server; once all are up and at their waiting screen,
the process CPU time (utime + stime, all threads, /proc/PID/stat) of every one is read at the
start and the end of the same window of time.

  bench/idle.py [--seconds 10] [--settle 8] [--quick]

--settle: seconds between the last key and the start of the measurement.

Our programs play their sound into a private PulseAudio daemon's null sink when pulseaudio is
installed (a sound server that takes samples in real time, as on a desktop), else into SDL's
dummy audio device: the audio engine and the FM chip run as they would with a sound card
(without any device the program runs silent and renders nothing). --quick measures for one second and checks only that the
machinery runs (CTest)."""

import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import perfkit  # noqa: E402

DOSBOX_CONF = """[sdl]
fullscreen=false
output=surface
[dosbox]
machine=svga_s3
[cpu]
core=auto
cycles=auto
[autoexec]
"""


def targets(tmp, quick, audio):
    out = []
    probe = perfkit.probe_path()
    if os.path.exists(probe):
        out.append(dict(name="probe: waiting for a key", cmd=[probe, "wait"], env=audio,
                        target=1.0))
        out.append(dict(name="probe: waiting, melody playing", cmd=[probe, "wait", "--melody"],
                        env=audio, target=3.0))
    game = perfkit.game_path()
    data = os.path.join(perfkit.ROOT, "data")
    if os.path.exists(game) and not quick:
        # The title and the instructions play the melody; two Enters lead to the menu.
        out.append(dict(name="milim: title, melody playing", cmd=[game], cwd=data, env=audio,
                        target=3.0))
        out.append(dict(name="milim: instructions, melody playing", cmd=[game], cwd=data,
                        env=audio, keys=["Return"], target=3.0))
        out.append(dict(name="milim: exercise menu", cmd=[game], cwd=data, env=audio,
                        keys=["Return", "Return"], target=1.0))
    if perfkit.have("dosbox"):
        conf = os.path.join(tmp, "dosbox.conf")
        with open(conf, "w") as f:
            f.write(DOSBOX_CONF)
        out.append(dict(name="dosbox 0.74 at its Z:\\> prompt",
                        cmd=["dosbox", "-conf", conf, "-noconsole"],
                        env={"HOME": tmp}, dosbox=True, target=None))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seconds", type=float, default=10.0)
    ap.add_argument("--settle", type=float, default=8.0)
    ap.add_argument("--quick", action="store_true")
    args = ap.parse_args()
    seconds = 1.0 if args.quick else args.seconds
    tmp = tempfile.mkdtemp(prefix="milim-idle-")
    sound = perfkit.SoundServer()
    runs = targets(tmp, args.quick, sound.env())
    if not runs:
        perfkit.skip("nothing to measure (build the probe first)")
    servers, procs = [], []
    try:
        for i, t in enumerate(runs):
            x = perfkit.Xvfb()
            servers.append(x)
            env = x.env(**t.get("env", {}))
            trace = os.path.join(tmp, "trace%d.txt" % i)
            if not t.get("dosbox"):
                env["MILIM_TRACE"] = trace
            p = subprocess.Popen(t["cmd"], cwd=t.get("cwd"), env=env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            procs.append(p)
            t["trace"] = trace
        for x, p, t in zip(servers, procs, runs):
            if t.get("dosbox"):
                perfkit.find_window(x, "DOSBox")
            else:
                perfkit.wait_for_line(t["trace"], "present", proc=p)
                for key in t.get("keys", []):
                    time.sleep(0.5)
                    perfkit.xdotool(x, "key", key)
        # Past start-up and screen changes, and past the fading of the melody's last notes
        # after it stops (the audio stream closes once they are below -60 dB).
        time.sleep(0.5 if args.quick else args.settle)
        before = [perfkit.cpu_seconds(p.pid) for p in procs]
        t0 = time.monotonic()
        time.sleep(seconds)
        after = [perfkit.cpu_seconds(p.pid) for p in procs]
        elapsed = time.monotonic() - t0
        alive = [p.poll() is None for p in procs]
    finally:
        for p in procs:
            perfkit.stop(p)
        for x in servers:
            x.close()
        sound.close()

    print("sound: " + sound.name)
    print("CPU over the same %.1f s (utime+stime, %% of one core; clock tick %d Hz):"
          % (elapsed, perfkit.CLK_TCK))
    print("%-42s %8s %8s  %s" % ("program, state", "CPU %", "target", ""))
    ok = True
    for t, b, a, live in zip(runs, before, after, alive):
        pct = 100.0 * (a - b) / elapsed
        target = t["target"]
        verdict = "" if target is None else ("ok" if pct < target else "OVER")
        if not live:
            verdict, ok = "ENDED EARLY", False
        print("%-42s %8.2f %8s  %s" % (t["name"], pct,
                                       "-" if target is None else "< %g" % target, verdict))
    return 0 if ok else 1


if __name__ == "__main__":
    perfkit.run_main(main)
