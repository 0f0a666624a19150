#!/usr/bin/env bash
# Configures and builds into build/ (set BUILD_DIR to use another folder).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
source scripts/cmakegenerator.sh "$build_dir"
cmake -S . -B "$build_dir" "${generator_args[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build_dir" -j"$(nproc)"
