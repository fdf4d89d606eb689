#!/usr/bin/env bash
# Installs what is missing, builds Strativa, strativa-cli and trellion-boardsim (Release) into
# build/ and launches Strativa.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target strativa strativa-cli trellion-boardsim
exec ./build/strativa "$@"
