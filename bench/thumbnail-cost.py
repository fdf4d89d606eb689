#!/usr/bin/env python3
"""What the thumbnail costs a slice from the command line: `strativa-cli slice` with a display
(the thumbnail drawn, an X server on DISPLAY) and without one (no thumbnail), in interleaved
rounds, model by model. Prints one markdown table: per model and case the median wall time, the
range, and the median's difference to the run without a display, with the load average before
and after (other work on the machine moves every figure: use many rounds).

    bench/thumbnail-cost.py CLI DISPLAY [ROUNDS [LAYER [MODEL.stl ...]]]

DISPLAY is an X server's display (":61"); bench/thumbnail-cost.sh starts one. ROUNDS defaults
to 21, LAYER to 37.5; the models to cube20, bunny and benchy5 of the shared models folder. More
cases with "NAME=VAR=VALUE,VAR=VALUE" in THUMBNAIL_CASES (e.g. "lp15=LP_NUM_THREADS=15"), each
run with the display."""
import importlib.util
import os
import shutil
import statistics
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("perf_rounds", os.path.join(HERE, "perf-rounds.py"))
perf_rounds = importlib.util.module_from_spec(spec)
spec.loader.exec_module(perf_rounds)


def command(cli, model, layer, environment):
    # QT_QPA_PLATFORM unset: the command line's own choice (offscreen, drawing through DISPLAY).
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
            env[k] = v
        cases.append((name, env))
    runs = [(os.path.basename(m)[:-4], case, command(cli, m, layer, env))
            for m in models for case, env in cases]
    work = tempfile.mkdtemp(prefix="thumbnail-cost.")
    before = perf_rounds.load()
    times = {(m, c): [] for m, c, _ in runs}
    try:
        for _, _, cmd in runs:  # warm-up: the files in the page cache, Mesa's shader cache
            perf_rounds.run_once(cmd, work)
        for _ in range(rounds):
            for m, c, cmd in runs:
                times[(m, c)].append(perf_rounds.run_once(cmd, work)[0] * 1000)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{rounds} interleaved rounds at {layer} µm; {os.cpu_count()} CPUs; "
          f"load average before {before}, after {perf_rounds.load()}")
    print()
    print("| model | case | median | range | − no display |")
    print("|---|---|---:|---:|---:|")
    for m in dict.fromkeys(m for m, _, _ in runs):
        base = statistics.median(times[(m, "no display")])
        for c, _ in cases:
            t = times[(m, c)]
            med = statistics.median(t)
            diff = "" if c == "no display" else f"{med - base:+.1f} ms"
            print(f"| {m} | {c} | {med:.1f} ms | {min(t):.1f}–{max(t):.1f} | {diff} |")


if __name__ == "__main__":
    main()
