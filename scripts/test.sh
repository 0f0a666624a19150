#!/usr/bin/env bash
# Installs what is missing, builds (warnings as errors), checks the fuzz
# targets, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Warnings are errors here: the program, the tests and the tools build
# without one (the folder keeps the option for later builds).
bash scripts/build.sh -DMEDL_WERROR=ON
# The fuzz targets build (clang, sanitizers) and pass over their seeds and the
# inputs that once crashed them; MEDL_SKIP_FUZZ=1 leaves this out.
if [ "${MEDL_SKIP_FUZZ:-0}" != "1" ]; then
  bash scripts/fuzz.sh check
fi
bash scripts/runtests.sh
