#!/usr/bin/env bash
# Runs every test of a built tree (build/, or BUILD_DIR), in parallel: as
# many test processes as the machine has cores (set BUILD_JOBS to run fewer,
# as for the build: BUILD_JOBS=2 bash scripts/runtests.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/buildjobs.sh
cd "${BUILD_DIR:-build}"
# Setup has installed every tool the tests use: a test that finds one missing
# fails rather than skips.
MEDL_REQUIRE_TOOLS=1 QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs"
