#!/usr/bin/env python3
"""What the thumbnail costs a slice from the command line: `strativa-cli slice` with a display
(the thumbnail drawn, an X server on DISPLAY) and without one (no thumbnail), in interleaved
rounds, model by model. Prints one markdown table: per model and case the median wall time, the
range, the median's difference to the run without a display and the median CPU time (user and
system, all threads), with the load average before and after (other work on the machine moves
every figure: use many rounds).

    bench/thumbnail-cost.py CLI DISPLAY [ROUNDS [LAYER [MODEL.stl ...]]]

DISPLAY is an X server's display (":61"); bench/thumbnail-cost.sh starts one. ROUNDS defaults
to 21, LAYER to 37.5; the models to cube20, bunny and benchy5 of the shared models folder. More
cases with "NAME=VAR=VALUE,VAR=VALUE;..." in THUMBNAIL_CASES, each run with the display unless
it says otherwise: a value "-" unsets the variable, CLI=PATH runs another build (a reference
interleaved with the candidate: "ref=CLI=old/strativa-cli;ref none=CLI=old/strativa-cli,DISPLAY=-";
more rasteriser threads: "lp15=LP_NUM_THREADS=15")."""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def run_once(command, work):
    """Wall and CPU time of one run, ms; "{out}" is a fresh folder, removed after."""
    out = tempfile.mkdtemp(dir=work)
    start = time.perf_counter()
    proc = subprocess.Popen(["/bin/sh", "-c", "exec " + command.replace("{out}", out)],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    shutil.rmtree(out, ignore_errors=True)
    if status != 0:
        raise SystemExit(f"failed ({status}): {command}")
    return elapsed * 1000, (usage.ru_utime + usage.ru_stime) * 1000


def command(cli, model, layer, environment):
    # QT_QPA_PLATFORM unset: the command line's own choice (offscreen, drawing through DISPLAY).
    environment = dict(environment)
    cli = os.path.abspath(environment.pop("CLI", cli))
    sets = " ".join(f"{k}={v}" for k, v in environment.items() if v is not None)
    unsets = " ".join(f"-u {k}" for k, v in environment.items() if v is None)
    return f"env -u QT_QPA_PLATFORM {unsets} {sets} {cli} slice {model} --layer {layer} --out {{out}}"


def main():
    args = sys.argv[1:]
    if len(args) < 2 or args[0] in ("-h", "--help"):
        print(__doc__)
        sys.exit(0 if args[:1] in (["-h"], ["--help"]) else 2)
    cli, display = os.path.abspath(args[0]), args[1]
    rounds = int(args[2]) if len(args) > 2 else 21
    layer = args[3] if len(args) > 3 else "37.5"
    models_dir = os.path.join(HERE, "..", "..", "shared", "models")
    models = args[4:] or [os.path.join(models_dir, m + ".stl") for m in ("cube20", "bunny", "benchy5")]
    cases = [("no display", {"DISPLAY": None}), ("display", {"DISPLAY": display})]
    for extra in filter(None, os.environ.get("THUMBNAIL_CASES", "").split(";")):
        name, assignments = extra.split("=", 1)
        env = {"DISPLAY": display}
        for a in assignments.split(","):
            k, v = a.split("=", 1)
            env[k] = None if v == "-" else v
        cases.append((name, env))
    runs = [(os.path.basename(m)[:-4], case, command(cli, m, layer, env))
            for m in models for case, env in cases]
    work = tempfile.mkdtemp(prefix="thumbnail-cost.")
    before = load()
    times = {(m, c): [] for m, c, _ in runs}
    cpu = {(m, c): [] for m, c, _ in runs}
    try:
        for _, _, cmd in runs:  # warm-up: the files in the page cache, Mesa's shader cache
            run_once(cmd, work)
        for _ in range(rounds):
            for m, c, cmd in runs:
                wall, used = run_once(cmd, work)
                times[(m, c)].append(wall)
                cpu[(m, c)].append(used)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{rounds} interleaved rounds at {layer} µm; {os.cpu_count()} CPUs; "
          f"load average before {before}, after {load()}")
    print()
    print("| model | case | median | range | − no display | CPU |")
    print("|---|---|---:|---:|---:|---:|")
    for m in dict.fromkeys(m for m, _, _ in runs):
        base = statistics.median(times[(m, "no display")])
        for c, _ in cases:
            t = times[(m, c)]
            med = statistics.median(t)
            diff = "" if c == "no display" else f"{med - base:+.1f} ms"
            used = statistics.median(cpu[(m, c)])
            print(f"| {m} | {c} | {med:.1f} ms | {min(t):.1f}–{max(t):.1f} | {diff} | "
                  f"{used:.0f} ms |")


if __name__ == "__main__":
    main()
