"""Shared machinery of the measuring scripts in bench/: a private virtual X server, process CPU
time from /proc, the programs under test, and the timing trace the window backend writes when
MILIM_TRACE names a file."""

import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CLK_TCK = os.sysconf("SC_CLK_TCK")


def build_dir():
    return os.environ.get("MILIM_BUILD_DIR", os.path.join(ROOT, "build"))


def probe_path():
    return os.path.join(build_dir(), "bench", "perf_probe")


def game_path():
    for p in (os.path.join(build_dir(), "milim"), os.path.join(build_dir(), "src", "app", "milim")):
        if os.path.exists(p):
            return p
    return os.path.join(build_dir(), "milim")


def have(tool):
    return shutil.which(tool) is not None


def skip(reason):
    """Exit code 77 tells CTest the script was skipped (SKIP_RETURN_CODE)."""
    print("skipped: " + reason)
    sys.exit(77)


KINDS_HEADER = os.path.join(ROOT, "src", "kinds", "exercise_kinds.h")


def exercise_kinds():
    """The kinds of exercise in menu order, read from the game's table (KINDS_HEADER): for each
    its menu digit, data-file prefix, source keyword, layout ("Matching", "OddWordOut",
    "Sentences") and the lines of one screen of its data file."""
    with open(KINDS_HEADER, encoding="utf-8") as f:
        text = f.read()
    forms = {name: 4 * int(entries) + 2 * int(extras) for name, entries, extras in
             re.findall(r"inline constexpr ScreenForm (k\w+)\{(\d+), (\d+)\};", text)}
    rows = re.findall(r"\{Kind::k\w+,\s*'(\d)',\s*\"(\w+)\",\s*\"([\w-]+)\",\s*Layout::k(\w+),"
                      r"\s*(k\w+),", text)
    if not rows or any(form not in forms for *_, form in rows):
        raise SystemExit(KINDS_HEADER + ": the table of kinds is not where it was looked for")
    return [dict(digit=digit, prefix=prefix, keyword=keyword, layout=layout, lines=forms[form])
            for digit, prefix, keyword, layout, form in rows]


def exit_digit():
    """The exercise menu's exit line: the digit after the last kind's."""
    return str(len(exercise_kinds()) + 1)


def load_average():
    """The machine's load averages over 1, 5 and 15 minutes, as printed beside each figure."""
    return " ".join("%.1f" % v for v in os.getloadavg())


def run_main(main):
    """Runs a script's main, prints the load average at the end, and exits with main's code."""
    code = main()
    print("load average at the end: %s (%d cores)" % (load_average(), os.cpu_count()))
    sys.exit(code)


class Xvfb:
    """A virtual X server on a free display. -noreset: otherwise the server starts over each
    time its last client leaves, and a client connecting meanwhile is refused."""

    def __init__(self, size="1280x1024x24"):
        if not have("Xvfb"):
            skip("Xvfb is not installed")
        self.dir = tempfile.mkdtemp(prefix="milim-xvfb-")
        for n in range(120, 400):
            if os.path.exists("/tmp/.X%d-lock" % n):
                continue
            proc = subprocess.Popen(
                ["Xvfb", ":%d" % n, "-screen", "0", size, "-nolisten", "tcp", "-noreset"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            # Ours once the display's lock file names our server (another one may have taken
            # the number at the same moment).
            mine = False
            for _ in range(250):
                if proc.poll() is not None:
                    break
                try:
                    with open("/tmp/.X%d-lock" % n) as f:
                        mine = int(f.read().strip() or 0) == proc.pid
                except (OSError, ValueError):
                    mine = False
                if mine and os.path.exists("/tmp/.X11-unix/X%d" % n):
                    break
                time.sleep(0.02)
            if proc.poll() is None and mine:
                self.proc, self.display = proc, ":%d" % n
                time.sleep(0.2)
                return
            if proc.poll() is None:
                proc.terminate()
                proc.wait()
        raise RuntimeError("no free X display")

    def env(self, **extra):
        e = dict(os.environ)
        e["DISPLAY"] = self.display
        e.setdefault("SDL_VIDEODRIVER", "x11")
        e.update({k: str(v) for k, v in extra.items()})
        return e

    def close(self):
        self.proc.terminate()
        self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def cpu_seconds(pid):
    """utime + stime of a process (all its threads), in seconds."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK_TCK


def peak_rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def wait_for_line(path, word, timeout=20.0, proc=None):
    """Waits until a line starting with `word` is in the file; returns that line."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if proc is not None and proc.poll() is not None:
            raise RuntimeError("the program ended early (exit code %s)" % proc.returncode)
        try:
            with open(path) as f:
                for line in f:
                    if line.startswith(word):
                        return line
        except FileNotFoundError:
            pass
        time.sleep(0.01)
    raise RuntimeError("no '%s' in %s after %.0f s" % (word, path, timeout))


def stop(proc, timeout=10):
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def read_trace(path):
    """The trace as lists of numbers per kind: {'present': [[begin, end], ...], ...}."""
    out = {}
    with open(path) as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            kind = parts[0]
            if kind == "start":
                out.setdefault(kind, []).append(parts[1:])
                continue
            if kind == "present":  # begin, end, frame hash
                out.setdefault(kind, []).append([float(parts[1]), float(parts[2]),
                                                 parts[3] if len(parts) > 3 else ""])
                continue
            try:
                out.setdefault(kind, []).append([float(p) for p in parts[1:]])
            except ValueError:
                pass
    return out


def percentile(values, p):
    v = sorted(values)
    if not v:
        return float("nan")
    k = (len(v) - 1) * p / 100.0
    lo = int(k)
    hi = min(lo + 1, len(v) - 1)
    return v[lo] + (v[hi] - v[lo]) * (k - lo)


def median(values):
    return statistics.median(values) if values else float("nan")


def xdotool(xvfb, *args):
    subprocess.run(["xdotool", *args], env=xvfb.env(), check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def find_window(xvfb, name, timeout=10.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        r = subprocess.run(["xdotool", "search", "--name", name], env=xvfb.env(),
                           capture_output=True, text=True)
        ids = r.stdout.split()
        if ids:
            return ids[0]
        time.sleep(0.05)
    raise RuntimeError("no window named %s" % name)


class SoundServer:
    """Where our programs send their sound: a private PulseAudio daemon with a null sink
    (consumes samples in real time as a sound card would, with a real sound server's client in
    the program) when pulseaudio is installed, else SDL's dummy audio device."""

    def __init__(self):
        self.proc = None
        self.dir = tempfile.mkdtemp(prefix="milim-pulse-")
        if have("pulseaudio"):
            env = dict(os.environ, XDG_RUNTIME_DIR=self.dir, HOME=self.dir)
            self.proc = subprocess.Popen(
                ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                 "--use-pid-file=no", "--system=false", "-F", "/dev/null",
                 "--load=module-null-sink sink_name=null", "--load=module-native-protocol-unix",
                 "--log-level=debug", "--log-target=file:" + os.path.join(self.dir, "log")],
                env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            sock = os.path.join(self.dir, "pulse", "native")
            for _ in range(200):
                if os.path.exists(sock) or self.proc.poll() is not None:
                    break
                time.sleep(0.02)
            if self.proc.poll() is not None or not os.path.exists(sock):
                self.proc = None
        self.name = "PulseAudio null sink" if self.proc else "SDL's dummy audio device"

    def underruns(self):
        """Underruns the sound server saw in its clients' streams (None without the server)."""
        if self.proc is None:
            return None
        try:
            with open(os.path.join(self.dir, "log"), errors="replace") as f:
                return sum(1 for line in f if "Implicit underrun" in line)
        except FileNotFoundError:
            return None

    def env(self):
        if self.proc is None:
            return {"SDL_AUDIODRIVER": "dummy"}
        return {"SDL_AUDIODRIVER": "pulseaudio",
                "PULSE_SERVER": "unix:" + os.path.join(self.dir, "pulse", "native")}

    def close(self):
        if self.proc is not None:
            self.proc.terminate()
            self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
