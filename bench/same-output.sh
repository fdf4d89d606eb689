#!/usr/bin/env bash
# Checks that two builds of strativa-cli make the same packages, byte for byte: every model of
# the models folder (and any further STL files named) at 150, 75 and 37.5 µm, solid and hollow,
# at one thread and at the default thread count of each build, every file of the package
# compared (the thumbnail only where both runs drew one). Prints one line per difference and
# a summary; exit code 1 when anything differs.
#
#   bench/same-output.sh REFERENCE_CLI CANDIDATE_CLI [MODELS_DIR] [MORE.stl ...]
set -euo pipefail

ref=$1
cand=$2
repo=$(cd "$(dirname "$0")/.." && pwd)
models=${3:-$repo/../shared/models}
shift $(( $# >= 3 ? 3 : $# ))
work=$(mktemp -d "${TMPDIR:-/tmp}/same-output.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Slices into a fresh folder under one fixed path (the package records its folder) and prints
# each package file's name and checksum.
digest() { # cli model layer hollow threads
    local out=$work/out
    rm -rf "$out"
    local args=(slice "$2" --layer "$3" --out "$out")
    [ "$4" = hollow ] && args+=(--hollow)
    [ "$5" != 0 ] && args+=(--threads "$5")
    "$1" "${args[@]}" >/dev/null 2>"$work/err" || { echo "FAILED"; cat "$work/err" >&2; return; }
    (cd "$out"/*/ && sha256sum -- * | sort -k2)
}

checked=0
differ=0
for model in "$models"/*.stl "$@"; do
    for layer in 150 75 37.5; do
        for hollow in solid hollow; do
            expected=$(digest "$ref" "$model" "$layer" "$hollow" 1)
            for threads in 1 0; do
                for cli in "$ref" "$cand"; do
                    [ "$cli" = "$ref" ] && [ "$threads" = 1 ] && continue
                    got=$(digest "$cli" "$model" "$layer" "$hollow" "$threads")
                    checked=$((checked + 1))
                    # A run that fails is a difference even when the reference failed too.
                    if [ "$got" != "$expected" ] || [ "$got" = FAILED ]; then
                        differ=$((differ + 1))
                        echo "DIFFERS: $(basename "$model") $layer µm $hollow threads=$threads $cli"
                        diff <(echo "$expected") <(echo "$got") || true
                    fi
                done
            done
        done
    done
done
echo "$checked runs compared with the reference at one thread, $differ differ"
[ "$differ" = 0 ]
