#!/usr/bin/env bash
# Times the README's test command on a clean clone of each commit given, one
# after the other in one run, on the processors given (taskset), step by step
# as scripts/test.sh runs them: the set-up, the build, the fuzz build and check,
# and the tests.
#
#   bench/buildtime.sh [-c CPUS] REF [REF ...]     e.g. -c 0-3 main HEAD
#
# Each clone is made in a folder of its own under ${BUILDTIME_DIR:-/tmp/buildtime};
# the output of each step is kept there (REF-STEP.log). Prints one line per
# commit, in seconds. Nothing is shared between the clones (no compiler cache
# is set up by the project), so each is a cold build.
set -euo pipefail
cpus=""
if [ "${1:-}" = "-c" ]; then cpus="$2"; shift 2; fi
[ $# -gt 0 ] || { sed -n '2,13p' "$0"; exit 1; }
repo="$(cd "$(dirname "$0")/.." && pwd)"
root="${BUILDTIME_DIR:-/tmp/buildtime}"
mkdir -p "$root"
pin=()
[ -n "$cpus" ] && pin=(taskset -c "$cpus")

step() {  # step NAME COMMAND...: runs it, adds its seconds to the line
  local name="$1" start end
  shift
  start=$(date +%s.%N)
  if ! "${pin[@]}" "$@" > "$log_base-$name.log" 2>&1; then
    echo "$name failed: see $log_base-$name.log" >&2
    exit 1
  fi
  end=$(date +%s.%N)
  times+=("$(printf '%.0f' "$(echo "$end - $start" | bc)")")
}

printf '%-12s %-9s %7s %7s %7s %7s %7s\n' commit cores setup build fuzz tests total
for ref in "$@"; do
  sha=$(git -C "$repo" rev-parse --short "$ref")
  dir="$root/$sha"
  rm -rf "$dir"
  git clone -q "$repo" "$dir"
  git -C "$dir" checkout -q "$sha"
  log_base="$root/$sha"
  times=()
  (
    cd "$dir"
    step setup bash scripts/setup.sh
    step build bash scripts/build.sh -DMEDL_WERROR=ON  # as scripts/test.sh builds
    step fuzz bash scripts/fuzz.sh check
    if [ -f scripts/runtests.sh ]; then
      step tests bash scripts/runtests.sh
    else  # the last line of an older scripts/test.sh
      step tests env -C build MEDL_REQUIRE_TOOLS=1 QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$("${pin[@]}" nproc)"
    fi
    total=0
    for t in "${times[@]}"; do total=$((total + t)); done
    printf '%-12s %-9s %7s %7s %7s %7s %7s\n' "$sha" "$("${pin[@]}" nproc)" "${times[@]}" "$total"
  )
done
