#!/usr/bin/env python3
"""Peak memory of milim-voice making a clip: a WAV file of one second (the baseline), then WAV
files whose data chunk holds gigabytes (sparse files, their sound a hole after a first second
of square wave, or all a hole), at the plainest format and at the largest the tool reads (768 000 frames a second of
1024 bytes: 128 channels of 64-bit float). Peak resident memory of each run (of the tool, as
GNU time reports it), its ratio to the baseline's, and the wall time. Target: under 50 MB for any input.

  bench/voice_memory.py [--runs 3] [--quick] [--tool PATH] [--limit-kb N]

--quick makes the large files 100 MB instead of 3 GB."""

import argparse
import os
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import perfkit  # noqa: E402


def wav_header(rate, channels, bits, code, data_bytes):
    block = channels * bits // 8
    fmt = struct.pack("<HHIIHH", code, channels, rate, rate * block, block, bits)
    return (b"RIFF" + struct.pack("<I", min(0xFFFFFFFF, 4 + 8 + len(fmt) + 8 + data_bytes)) +
            b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" +
            struct.pack("<I", data_bytes))


def write_wav(path, rate, channels, bits, code, data_bytes, seconds_of_tone):
    """A tone of the given length at the start of the data, the rest of it a hole."""
    block = channels * bits // 8
    frames = int(rate * seconds_of_tone)
    with open(path, "wb") as f:
        f.write(wav_header(rate, channels, bits, code, data_bytes))
        chunk = 4096
        for start in range(0, frames, chunk):
            n = min(chunk, frames - start)
            if code == 1:  # 16-bit PCM
                frame = [struct.pack("<h", int(8000 * ((i // 16) % 2 * 2 - 1)))
                         for i in range(start, start + n)]
                f.write(b"".join(x * channels for x in frame))
            else:  # 64-bit float
                f.write(b"".join(struct.pack("<d", 0.25 * ((i // 16) % 2 * 2 - 1)) * channels
                                 for i in range(start, start + n)))
        f.truncate(44 + data_bytes)


def peak_rss_mb(cmd, limit_kb):
    """Runs cmd under GNU time, whose report of the child's peak resident memory is its own (a
    child forked from this script would count the script's memory as its own), within an
    address-space limit when one is given. Returns that memory, the wall time and the exit
    code."""
    if limit_kb:
        cmd = ["/bin/sh", "-c", 'ulimit -v %d && exec "$@"' % limit_kb, "sh"] + cmd
    with tempfile.NamedTemporaryFile("r") as report:
        t0 = time.monotonic()
        code = subprocess.run(["/usr/bin/time", "-o", report.name, "-f", "%M"] + cmd,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
        wall = time.monotonic() - t0
        return int(report.read().split()[-1]) / 1024.0, wall, code


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--quick", action="store_true")
    ap.add_argument("--tool", help="the milim-voice to measure (default: the build's)")
    ap.add_argument("--limit-kb", type=int, default=0,
                    help="an address-space limit for the runs (ulimit -v), for a tool that would "
                         "take all the memory there is")
    args = ap.parse_args()
    tool = args.tool or os.path.join(perfkit.build_dir(), "tools", "voice", "milim-voice")
    if not os.path.exists(tool):
        perfkit.skip("milim-voice is not built")
    if not os.path.exists("/usr/bin/time"):
        perfkit.skip("GNU time (/usr/bin/time) is missing")
    large = (100 << 20) if args.quick else (3 << 30)
    runs = 1 if args.quick else args.runs
    with tempfile.TemporaryDirectory(dir=perfkit.build_dir()) as tmp:
        cases = [
            ("baseline: 1 s, 16 kHz 16-bit mono", (16000, 1, 16, 1, 32000, 1.0)),
            ("%d MB, 16 kHz 16-bit mono" % (large >> 20), (16000, 1, 16, 1, large, 1.0)),
            ("%d MB, 768 kHz, 128 channels of 64-bit float" % (large >> 20),
             (768000, 128, 64, 3, large - large % 1024, 0.0)),
        ]
        rows = []
        for name, wav in cases:
            path = os.path.join(tmp, "in.wav")
            write_wav(path, *wav)
            out = os.path.join(tmp, "out.dts")
            figures = [peak_rss_mb([tool, path, out], args.limit_kb) for _ in range(runs)]
            rows.append((name, max(f[0] for f in figures), perfkit.median([f[1] for f in figures]),
                         max(f[2] for f in figures)))
            os.remove(path)
        base = rows[0][1]
        print("%-50s %12s %8s %8s" % ("input", "peak RSS", "ratio", "wall"))
        for name, rss, wall, code in rows:
            print("%-50s %9.1f MB %7.2fx %7.2fs%s" % (name, rss, rss / base, wall,
                                                   "  (failed: exit code %d)" % code if code else ""))
        worst = max(r[1] for r in rows)
        failed = any(r[3] for r in rows)
        print("target: under 50 MB for any input: %s (worst %.1f MB)" %
              ("met" if worst < 50 and not failed else "NOT MET", worst))
    return 0


if __name__ == "__main__":
    perfkit.run_main(main)
