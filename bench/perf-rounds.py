#!/usr/bin/env python3
"""Times strativa-cli slice builds against each other in interleaved rounds: each round runs
every command once, in turn, so that the load other work puts on the machine falls on all of
them alike. Prints one markdown table per call: median wall time, median peak memory (resident
set, MiB) and each median's ratio to the first command's, with the load average before and
after.

    bench/perf-rounds.py ROUNDS NAME=COMMAND [NAME=COMMAND ...]

A command is run through the shell; "{out}" in it is replaced by a fresh empty folder (removed
after each run)."""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(command, work):
    out = tempfile.mkdtemp(dir=work)
    start = time.perf_counter()
    proc = subprocess.Popen(["/bin/sh", "-c", "exec " + command.replace("{out}", out)],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    shutil.rmtree(out, ignore_errors=True)
    if status != 0:
        raise SystemExit(f"failed ({status}): {command}")
    return elapsed, usage.ru_maxrss / 1024.0


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def main():
    rounds = int(sys.argv[1])
    commands = [arg.split("=", 1) for arg in sys.argv[2:]]
    work = tempfile.mkdtemp(prefix="perf-rounds.")
    before = load()
    times = {name: [] for name, _ in commands}
    peaks = {name: [] for name, _ in commands}
    try:
        for name, command in commands:  # warm-up: the files in the page cache
            run_once(command, work)
        for _ in range(rounds):
            for name, command in commands:
                t, m = run_once(command, work)
                times[name].append(t)
                peaks[name].append(m)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    first = commands[0][0]
    t0 = statistics.median(times[first])
    print(f"{rounds} interleaved rounds; load average before {before}, after {load()}")
    print()
    print(f"| run | median | ÷ {first} | peak RSS | min | max |")
    print("|---|---:|---:|---:|---:|---:|")
    for name, _ in commands:
        t = statistics.median(times[name])
        m = statistics.median(peaks[name])
        print(f"| {name} | {t * 1000:.1f} ms | {t / t0:.2f} | {m:.0f} MiB | "
              f"{min(times[name]) * 1000:.1f} | {max(times[name]) * 1000:.1f} |")


if __name__ == "__main__":
    main()
