#!/usr/bin/env bash
# Times `strativa-cli slice` (read -> both SVG files -> package) against the cut-only floor and
# two peer slicers on every model of the shared models folder at 75 µm, all commands of a model
# in one hyperfine run, and prints a table: model, facets, layers, our median and CPU use, the
# floor's median and its ratio to ours, each peer's median and its ratio to ours, our peak
# memory. Then the large plate (benchy5) at 37.5 µm against the floor and PrusaSlicer. The
# thread count and the load average before and after are printed with the tables: other work
# on the machine changes every figure.
#
#   bench/slice-vs-peers.sh [MODELS_DIR]      (default: ../shared/models beside the repository)
#   RUNS=5 THREADS=0 bench/slice-vs-peers.sh  (THREADS: --threads for strativa-cli; 0 = default)
#
# The floor is bench_cutfloor: read the model and cut every layer into segments summed to the
# exact cross-section area, on one thread (no chaining, contours, text or files).
# Peers: slic3r (--export-svg) and PrusaSlicer (--export-sla with an SLA profile without
# supports, pad or hollowing, on a 1920 x 1080 pixel display sized to the model's footprint).
# Installs hyperfine, slic3r, prusa-slicer and GNU time from Debian if missing. Builds a Release
# strativa-cli and bench_cutfloor into build-bench/. Work files go to a temporary folder, removed
# at the end.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
models=${1:-$repo/../shared/models}
runs=${RUNS:-5}
threads=${THREADS:-0}

need=()
command -v hyperfine >/dev/null || need+=(hyperfine)
command -v slic3r >/dev/null || need+=(slic3r)
command -v prusa-slicer >/dev/null || need+=(prusa-slicer)
[ -x /usr/bin/time ] || need+=(time)
command -v python3 >/dev/null || need+=(python3)
if [ ${#need[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    echo "installing ${need[*]}" >&2
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}" >&2
fi

cmake -S "$repo" -B "$repo/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSTRATIVA_BUILD_TESTS=OFF >/dev/null
cmake --build "$repo/build-bench" --target strativa-cli bench_cutfloor >/dev/null
cli=$repo/build-bench/strativa-cli
floor=$repo/build-bench/bench/bench_cutfloor
threadArgs=""
threadText="one per core ($(nproc))"
if [ "$threads" != 0 ]; then
    threadArgs="--threads $threads"
    threadText=$threads
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/slice-vs-peers.XXXXXX")
trap 'rm -rf "$work"' EXIT

json_field() { python3 -c "import json,sys; d=json.load(open(sys.argv[1])); print(eval(sys.argv[2]))" "$@"; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

# Peak resident memory of one run of our slicer, MiB; also leaves the package for the layer count.
peak_mib() { # model layer out
    rm -rf "$3"
    # shellcheck disable=SC2086
    /usr/bin/time -v "$cli" slice "$1" --layer "$2" --out "$3" $threadArgs 2>"$work/time.txt" >"$work/pkg.txt"
    awk -F: '/Maximum resident set size/ {printf "%.0f", $2 / 1024}' "$work/time.txt"
}

# SLA profile for PrusaSlicer: a 16:9 display of 1920 x 1080 pixels that holds the footprint
# with a 2 mm margin. Sets cx, cy (the bed centre).
sla_profile() { # info.json layer_mm out.ini
    local length width dw dh
    length=$(json_field "$1" 'd["length_mm"]')
    width=$(json_field "$1" 'd["width_mm"]')
    read -r dw dh <<<"$(python3 -c "
l, w = $length + 2, $width + 2
dw = max(l, w * 16 / 9)
print(f'{dw:.3f} {dw * 9 / 16:.3f}')")"
    cat >"$3" <<INI
printer_technology = SLA
layer_height = $2
initial_layer_height = $2
supports_enable = 0
pad_enable = 0
hollowing_enable = 0
display_pixels_x = 1920
display_pixels_y = 1080
display_width = $dw
display_height = $dh
display_orientation = landscape
bed_shape = 0x0,${dw}x0,${dw}x${dh},0x${dh}
INI
    cx=$(python3 -c "print($dw / 2)")
    cy=$(python3 -c "print($dh / 2)")
}

# One table row from a hyperfine export: medians, ratios (peer / ours, floor / ours), our CPU use.
row() { # json name facets layers peak
    python3 - "$@" <<'PY'
import json, sys
res = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
ours = res["strativa"]["median"]
cpu = (res["strativa"]["user"] + res["strativa"]["system"]) / res["strativa"]["mean"] * 100
cells = [sys.argv[2], f"{int(sys.argv[3]):,}", sys.argv[4], f"{ours:.3f} s", f"{cpu:.0f} %"]
for peer in ("floor", "slic3r", "prusa-slicer"):
    if peer in res:
        t = res[peer]["median"]
        cells += [f"{t:.3f} s", f"{t / ours:.2f}x"]
    else:
        cells += ["-", "-"]
cells.append(f"{sys.argv[5]} MiB")
print("| " + " | ".join(cells) + " |")
PY
}

echo "strativa-cli threads: $threadText; load average at start: $(load)" >&2
rows=()
for model in "$models"/*.stl; do
    name=$(basename "$model" .stl)
    "$cli" info --json "$model" >"$work/info.json"
    facets=$(json_field "$work/info.json" 'd["facets"]')
    peak=$(peak_mib "$model" 75 "$work/once")
    layers=$(sed -n 's/^lastframe=//p' "$(tail -n 1 "$work/pkg.txt")")
    sla_profile "$work/info.json" 0.075 "$work/sla.ini"
    hyperfine --style basic --warmup 1 --runs "$runs" --export-json "$work/$name.json" \
        --prepare "rm -rf $work/out; mkdir -p $work/out" \
        -n strativa "$cli slice $model --layer 75 --out $work/out $threadArgs" \
        -n floor "$floor $model 75" \
        -n slic3r "slic3r --export-svg --layer-height 0.075 --first-layer-height 0.075 -o $work/out/$name.svg $model" \
        -n prusa-slicer "prusa-slicer --export-sla --load $work/sla.ini --center $cx,$cy -o $work/out/$name.sl1 $model" \
        >&2
    rows+=("$(row "$work/$name.json" "$name" "$facets" "$layers" "$peak")")
done
load75=$(load)

header="| model | facets | layers | strativa-cli | CPU | floor | floor / ours | slic3r | slic3r / ours | prusa-slicer | prusa / ours | our peak memory |"
rule="|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
echo
echo "Layer height 75 µm, median of $runs runs (hyperfine), ratio = other time / our time;"
echo "CPU = (user + system) / wall time of our runs. Threads: $threadText."
echo "Load average (1, 5, 15 min) after the runs: $load75."
echo
echo "$header"
echo "$rule"
printf '%s\n' "${rows[@]}"

big=$models/benchy5.stl
if [ -f "$big" ]; then
    "$cli" info --json "$big" >"$work/info.json"
    facets=$(json_field "$work/info.json" 'd["facets"]')
    sla_profile "$work/info.json" 0.0375 "$work/sla.ini"
    hyperfine --style basic --warmup 1 --runs "$runs" --export-json "$work/big.json" \
        --prepare "rm -rf $work/out; mkdir -p $work/out" \
        -n strativa "$cli slice $big --layer 37.5 --out $work/out $threadArgs" \
        -n floor "$floor $big 37.5" \
        -n prusa-slicer "prusa-slicer --export-sla --load $work/sla.ini --center $cx,$cy -o $work/out/benchy5.sl1 $big" \
        >&2
    peak=$(peak_mib "$big" 37.5 "$work/big")
    layers=$(sed -n 's/^lastframe=//p' "$(tail -n 1 "$work/pkg.txt")")
    echo
    echo "benchy5 at 37.5 µm (bar: no slower than the floor, 10x faster than PrusaSlicer, peak ≤ 200 MiB)."
    echo "Load average after the runs: $(load)."
    echo
    echo "$header"
    echo "$rule"
    row "$work/big.json" "benchy5 37.5 µm" "$facets" "$layers" "$peak"
fi
