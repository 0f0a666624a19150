#!/usr/bin/env bash
# Configures and builds into build/ (set BUILD_DIR to use another folder)
# with as many jobs as the machine has cores (set BUILD_JOBS to use fewer:
# BUILD_JOBS=2 bash scripts/build.sh). Arguments go to the configuration.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
source scripts/buildjobs.sh
source scripts/cmakegenerator.sh "$build_dir"
cmake -S . -B "$build_dir" "${generator_args[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build_dir" -j"$jobs"
