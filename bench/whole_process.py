#!/usr/bin/env python3
"""The real program, start to end, offscreen, from fresh settings.

Runs build/app/vantorel on a 1920 x 1200 offscreen screen, its main window
nearly as large, with data files whose header ends the program after the
load ("exit"), and reports for each run the wall time, the CPU time
(user + system, of the program and what it started) and the peak resident
memory (from the kernel's accounting of the ended process):

  start   a file of two rows: the program's own start-and-exit
  one     one data set of 32767 rows x 6 signals, loaded, drawn and shown
  twelve  twelve such data sets into twelve windows

Each is run --repeat times; the medians are printed, one line each, and
the peak memory of "twelve" is checked against --limit-mib when given
(exit status 1 when it is over). With --split the program's memory is
also sampled while it runs (/proc/PID/status, every 2 ms): the highest
anonymous (heap, images) and file-backed (libraries, fonts) resident
parts are printed beside the peak, so a peak can be told apart from what
every start costs. The files are the realistic six-signal
data of the benchmarks: uniform noise, square wave, chirp, random walk,
gaussian noise on an offset and a slower random walk.

Usage: bench/whole_process.py [--program build/app/vantorel] [--repeat 5]
                              [--limit-mib 80] [--split]
"""
import argparse
import math
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time


def data_set(out, name, rows, rng, last):
    out.write("DataSet=%s,\r\n" % name)
    if last:
        out.write("exit\r\n")
    out.write("Data\r\n")
    walk = slow = 0.0
    for r in range(rows):
        t = r * 0.001
        walk += rng.gauss(0, 1)
        slow += 0.05 * rng.gauss(0, 1)
        values = (t, rng.uniform(-1, 1), 1.0 if (r // 1000) % 2 == 0 else -1.0,
                  math.sin(2 * math.pi * (0.5 + 3.0 * t) * t), walk, 3.0 + 0.5 * rng.gauss(0, 1), slow)
        out.write(", ".join("%.7g" % v for v in values) + "\r\n")


def make_file(path, sets, rows):
    rng = random.Random(11)
    with open(path, "w", newline="") as out:
        for s in range(sets):
            if s:
                out.write("\r\n")
            data_set(out, "Bench %d" % (s + 1), rows, rng, s == sets - 1)


SCREEN = '{"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1200, ' \
         '"logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]}'
# The main window nearly fills the 1920 x 1200 screen (twips: top, left,
# height, width), so that twelve tiled windows are tall enough to draw.
POS_SIZE = "POS_SIZE=0,0,17000,28600,0,7700"


def resident_parts(pid):
    """RssAnon and RssFile of a running process in MiB, or None."""
    parts = {}
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith(("RssAnon:", "RssFile:")):
                    key, value = line.split(":", 1)
                    parts[key] = int(value.split()[0]) / 1024.0
    except OSError:
        return None
    return parts.get("RssAnon", 0.0), parts.get("RssFile", 0.0)


def run_once(program, path, work, settings_text=None, split=False):
    env = dict(os.environ)
    settings = tempfile.mkdtemp(dir=work)
    runtime = os.path.join(settings, "run")
    os.mkdir(runtime, 0o700)
    if settings_text is not None:
        with open(os.path.join(settings, "WIN.INI"), "w", newline="") as f:
            f.write(settings_text)
    screen = os.path.join(work, "screen.json")
    if not os.path.exists(screen):
        with open(screen, "w") as f:
            f.write(SCREEN)
    env.update(windir=settings, XDG_RUNTIME_DIR=runtime, HOME=settings,
               QT_QPA_PLATFORM="offscreen:configfile=" + screen)
    start = time.monotonic()
    proc = subprocess.Popen([program, path], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    deadline = time.monotonic() + 120
    anon = files = 0.0
    while True:
        pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
        if pid:
            break
        if time.monotonic() > deadline:
            proc.kill()
            sys.exit("%s %s did not end within 120 s (a message box?)" % (program, path))
        parts = resident_parts(proc.pid) if split else None
        if parts:
            anon, files = max(anon, parts[0]), max(files, parts[1])
        time.sleep(0.002 if split else 0.01)
    wall = time.monotonic() - start
    err = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        sys.exit("%s %s ended with %d: %s" % (program, path, code, err[-400:]))
    with open(os.path.join(settings, "WIN.INI"), newline="") as f:
        written = f.read()
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0, written, anon, files


def default_settings(program, work, path):
    """The settings a fresh program writes, with the large main window."""
    written = run_once(program, path, work)[3]
    lines = [POS_SIZE if line.startswith("POS_SIZE=") else line for line in written.splitlines()]
    return "\r\n".join(lines) + "\r\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", default=os.path.join(here, "..", "build", "app", "vantorel"))
    # A run that waits for an answer (a message box) would never end.
    ap.add_argument("--repeat", type=int, default=5)
    ap.add_argument("--limit-mib", type=float, default=0)
    ap.add_argument("--split", action="store_true", help="sample the anonymous and file-backed parts")
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as work:
        files = {"start": (1, 2), "one": (1, 32767), "twelve": (12, 32767)}
        results = {}
        settings = None
        for name, (sets, rows) in files.items():
            path = os.path.join(work, name + ".dat")
            make_file(path, sets, rows)
            if settings is None:
                settings = default_settings(args.program, work, path)
            runs = [run_once(args.program, path, work, settings, args.split) for _ in range(args.repeat)]
            wall = statistics.median(r[0] for r in runs)
            cpu = statistics.median(r[1] for r in runs)
            peak = max(r[2] for r in runs)
            results[name] = (wall, cpu, peak)
            print("%-6s wall %7.1f ms  cpu %7.1f ms  peak RSS %6.1f MiB  (median of %d; cpu min %.1f ms max %.1f ms)"
                  % (name, wall * 1e3, cpu * 1e3, peak, len(runs), min(r[1] for r in runs) * 1e3,
                     max(r[1] for r in runs) * 1e3))
            if args.split:
                print("       sampled: anonymous at most %.1f MiB, file-backed at most %.1f MiB (max of %d)"
                      % (max(r[4] for r in runs), max(r[5] for r in runs), len(runs)))
        with open("/proc/loadavg") as f:
            print("load average:", " ".join(f.read().split()[:3]))
        if args.limit_mib and results["twelve"][2] > args.limit_mib:
            print("peak RSS of twelve windows %.1f MiB is over %.1f MiB" % (results["twelve"][2], args.limit_mib))
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
