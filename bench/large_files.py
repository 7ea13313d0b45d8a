#!/usr/bin/env python3
"""Large exercise files, headless: the peak resident memory of a run that opens the word pairs
on a generated 512 MB file, plain and with --shuffle in the same run of the script (target: the
shuffled run within twice the plain run's peak), and how soon SIGTERM ends a run while it reads
a 5 GB file (a sparse file of zeros, one line: the signal must end it within one of the file's
reads, where it once waited for the whole file, 14 s).

  bench/large_files.py [--mb 512] [--gb 5] [--quick]

Two files of 512 MB are measured: screens of empty lines (the most screens a file of that size
can hold, 9.6 million: the worst case for an index of the screens) and the game's easy word
pairs repeated (3 million screens as the game ships them). Peak resident memory is the kernel's
count for the child (ru_maxrss of wait4). The signal is sent once /proc/PID/io shows that 64 MB
have been read; the time is from the signal to the end of the process."""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import perfkit  # noqa: E402

PAIRS = "TowW3.Txt"  # word pairs, easy: the menu's 1, then the level menu's 1


def data_folder(tmp, name, make):
    folder = os.path.join(tmp, name)
    shutil.copytree(os.path.join(perfkit.ROOT, "data"), folder)
    make(os.path.join(folder, PAIRS))
    return folder


def write_repeated(path, unit, size):
    with open(path, "wb") as f:
        block = unit * max(1, (1 << 20) // len(unit))
        written = 0
        while written + len(block) <= size:
            f.write(block)
            written += len(block)
        f.write(unit * ((size - written) // len(unit)))


def peak_run(game, folder, script, extra):
    t0 = time.monotonic()
    p = subprocess.Popen([game, "--headless", "--script", script, "--data-dir", folder,
                          "--sound", "off", "--seed", "1"] + extra,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(p.pid, 0)
    err = p.stderr.read().decode(errors="replace")
    p.stderr.close()
    return os.waitstatus_to_exitcode(status), usage.ru_maxrss / 1024.0, time.monotonic() - t0, err


def bytes_read(pid):
    try:
        with open("/proc/%d/io" % pid) as f:
            for line in f:
                if line.startswith("rchar:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def signal_run(game, folder, script, extra):
    p = subprocess.Popen([game, "--headless", "--script", script, "--data-dir", folder,
                          "--sound", "off"] + extra,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    while p.poll() is None and bytes_read(p.pid) < (64 << 20):
        time.sleep(0.001)
    if p.poll() is not None:
        return p.returncode, None
    t0 = time.monotonic()
    p.send_signal(signal.SIGTERM)
    p.wait()
    return p.returncode, (time.monotonic() - t0) * 1000.0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--mb", type=int, default=512)
    ap.add_argument("--gb", type=int, default=5)
    ap.add_argument("--quick", action="store_true")
    args = ap.parse_args()
    game = perfkit.game_path()
    if not os.path.exists(game):
        perfkit.skip("milim is not built")
    size = (16 if args.quick else args.mb) << 20
    sparse = (1 if args.quick else args.gb) << 30
    failed = False
    with tempfile.TemporaryDirectory(prefix="milim-large-") as tmp:
        script = os.path.join(tmp, "run.script")
        with open(script, "w") as f:
            f.write("key Space Space 1 1\nkey Esc Space\nkey %s\n" % perfkit.exit_digit())
        with open(os.path.join(perfkit.ROOT, "data", PAIRS), "rb") as f:
            pairs = f.read()
        files = [("screens of empty lines", b"\r\n"), ("the game's word pairs repeated", pairs)]
        print("peak resident memory, word pairs on a file of %d MB:" % (size >> 20))
        for what, unit in files:
            folder = data_folder(tmp, "data", lambda path: write_repeated(path, unit, size))
            rows = []
            for name, extra in (("plain", []), ("--shuffle", ["--shuffle"])):
                code, peak, wall, err = peak_run(game, folder, script, extra)
                if code != 0:
                    print("  %s, %s: exit code %d: %s" % (what, name, code, err[-300:]))
                    failed = True
                rows.append((name, peak, wall))
            (_, plain, plain_wall), (_, shuffled, shuffled_wall) = rows
            print("  %s: plain %.1f MB (%.1f s), --shuffle %.1f MB (%.1f s): %.2f x "
                  "(target <= 2)" % (what, plain, plain_wall, shuffled, shuffled_wall,
                                     shuffled / plain))
            failed |= shuffled > 2 * plain
            shutil.rmtree(folder)

        folder = data_folder(tmp, "sparse", lambda path: open(path, "wb").truncate(sparse))
        print("SIGTERM while a %d GB file of zeros is read (one line):" % (sparse >> 30))
        for name, extra in (("the screen's first line", []), ("--shuffle's index", ["--shuffle"])):
            code, ms = signal_run(game, folder, script, extra)
            if ms is None:
                print("  %s: the run ended (code %d) before 64 MB were read" % (name, code))
                failed = True
                continue
            print("  reading %s: ended with code %d, %.1f ms after the signal" % (name, code, ms))
            failed |= code != 128 + signal.SIGTERM
    return 1 if failed else 0


if __name__ == "__main__":
    perfkit.run_main(main)
