#!/usr/bin/env bash
# Runs every test of a built tree (build/, or BUILD_DIR), in parallel.
set -euo pipefail
cd "$(dirname "$0")/.."
cd "${BUILD_DIR:-build}"
# Setup has installed every tool the tests use: a test that finds one missing
# fails rather than skips.
MEDL_REQUIRE_TOOLS=1 QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
