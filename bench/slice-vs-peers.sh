#!/usr/bin/env bash
# Times `strativa-cli slice` against two peer slicers on every model of the shared models folder
# at 75 µm, all commands of a model in one hyperfine run, and prints a table: model, facets,
# layers, our median, each peer's median and its ratio to ours, our peak memory. Then the large
# plate at 37.5 µm alone (bar: under 60 s and 1 GiB).
#
#   bench/slice-vs-peers.sh [MODELS_DIR]      (default: ../shared/models beside the repository)
#
# Peers: slic3r (--export-svg) and PrusaSlicer (--export-sla with an SLA profile without
# supports, pad or hollowing, on a 1920 x 1080 pixel display sized to the model's footprint).
# Installs hyperfine, slic3r, prusa-slicer and GNU time from Debian if missing. Builds a Release
# strativa-cli into build-bench/. Work files go to a temporary folder, removed at the end.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
models=${1:-$repo/../shared/models}
runs=${RUNS:-5}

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
cmake --build "$repo/build-bench" --target strativa-cli >/dev/null
cli=$repo/build-bench/strativa-cli

work=$(mktemp -d "${TMPDIR:-/tmp}/slice-vs-peers.XXXXXX")
trap 'rm -rf "$work"' EXIT

json_field() { python3 -c "import json,sys; d=json.load(open(sys.argv[1])); print(eval(sys.argv[2]))" "$@"; }

# Peak resident memory of one run of our slicer, MiB; also leaves the package for the layer count.
peak_mib() { # model layer out
    /usr/bin/time -v "$cli" slice "$1" --layer "$2" --out "$3" 2>"$work/time.txt" >"$work/pkg.txt"
    awk -F: '/Maximum resident set size/ {printf "%.0f", $2 / 1024}' "$work/time.txt"
}

rows=()
for model in "$models"/*.stl; do
    name=$(basename "$model" .stl)
    "$cli" info --json "$model" >"$work/info.json"
    facets=$(json_field "$work/info.json" 'd["facets"]')
    length=$(json_field "$work/info.json" 'd["length_mm"]')
    width=$(json_field "$work/info.json" 'd["width_mm"]')
    peak=$(peak_mib "$model" 75 "$work/once")
    layers=$(sed -n 's/^lastframe=//p' "$(tail -n 1 "$work/pkg.txt")")
    # A 16:9 display of 1920 x 1080 pixels that holds the footprint with a 2 mm margin.
    read -r dw dh <<<"$(python3 -c "
l, w = $length + 2, $width + 2
dw = max(l, w * 16 / 9)
print(f'{dw:.3f} {dw * 9 / 16:.3f}')")"
    cat >"$work/sla.ini" <<INI
printer_technology = SLA
layer_height = 0.075
initial_layer_height = 0.075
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
    hyperfine --style basic --warmup 1 --runs "$runs" --export-json "$work/$name.json" \
        --prepare "rm -rf $work/out; mkdir -p $work/out" \
        -n strativa "$cli slice $model --layer 75 --out $work/out" \
        -n slic3r "slic3r --export-svg --layer-height 0.075 --first-layer-height 0.075 -o $work/out/$name.svg $model" \
        -n prusa-slicer "prusa-slicer --export-sla --load $work/sla.ini --center $cx,$cy -o $work/out/$name.sl1 $model" \
        >&2
    rows+=("$(python3 - "$work/$name.json" "$name" "$facets" "$layers" "$peak" <<'PY'
import json, sys
d = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
ours = d["strativa"]
print(f"| {sys.argv[2]} | {int(sys.argv[3]):,} | {sys.argv[4]} | {ours:.3f} s | {d['slic3r']:.3f} s | "
      f"{d['slic3r'] / ours:.1f}x | {d['prusa-slicer']:.3f} s | {d['prusa-slicer'] / ours:.1f}x | "
      f"{sys.argv[5]} MiB |")
PY
)")
done

echo
echo "Layer height 75 µm, median of $runs runs (hyperfine), ratio = peer time / our time."
echo
echo "| model | facets | layers | strativa-cli | slic3r | slic3r / ours | prusa-slicer | prusa / ours | our peak memory |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|"
printf '%s\n' "${rows[@]}"

big=$models/benchy5.stl
if [ -f "$big" ]; then
    hyperfine --style basic --warmup 1 --runs 3 --export-json "$work/big.json" \
        --prepare "rm -rf $work/out; mkdir -p $work/out" -n strativa "$cli slice $big --layer 37.5 --out $work/out" >&2
    peak=$(peak_mib "$big" 37.5 "$work/big")
    layers=$(sed -n 's/^lastframe=//p' "$(tail -n 1 "$work/pkg.txt")")
    median=$(json_field "$work/big.json" 'd["results"][0]["median"]')
    echo
    printf 'benchy5 at 37.5 µm: %s layers, median %.2f s, peak memory %s MiB (bar: < 60 s, < 1024 MiB)\n' \
        "$layers" "$median" "$peak"
fi
