#!/usr/bin/env bash
# Installs what is missing, builds, checks the fuzz targets, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
# The fuzz targets build (clang, sanitizers) and pass over their seeds and the
# inputs that once crashed them; MEDL_SKIP_FUZZ=1 leaves this out.
if [ "${MEDL_SKIP_FUZZ:-0}" != "1" ]; then
  bash scripts/fuzz.sh check
fi
bash scripts/runtests.sh
