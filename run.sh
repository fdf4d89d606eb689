#!/usr/bin/env bash
# Installs what is missing, builds Strativa (Release) into build/ and launches it.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target strativa
exec ./build/strativa "$@"
