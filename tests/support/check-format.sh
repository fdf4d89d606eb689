#!/usr/bin/env bash
# The format check: every C++ source of the project (program, tools, tests, benchmarks) must
# already be formatted by .clang-format. Lists the files that are not and fails.
set -euo pipefail
cd "$(dirname "$0")/../.."
mapfile -t files < <(find app bench cli gui meshcore model printer printing projector scene settings slicer \
    tests tools -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
clang-format --dry-run --Werror "${files[@]}"
