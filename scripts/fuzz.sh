#!/usr/bin/env bash
# The fuzz targets of the file readers, built with clang, AddressSanitizer and
# UBSan in their own folder (FUZZ_BUILD_DIR, default build-fuzz):
#
#   scripts/fuzz.sh check                     builds them and runs each once over its
#                                             seeds and the kept crashing inputs
#   scripts/fuzz.sh run TARGET [SECONDS] [JOBS]
#                                             fuzzes TARGET (block, log, konfig, import,
#                                             chooser, email or records) for
#                                             SECONDS (default 300) in JOBS processes
#                                             (default 1); new inputs go to
#                                             FUZZ_BUILD_DIR/corpus/TARGET, crashes to
#                                             FUZZ_BUILD_DIR/crashes/TARGET, the jobs' logs
#                                             to FUZZ_BUILD_DIR/logs/TARGET
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${FUZZ_BUILD_DIR:-build-fuzz}"
targets=(block log konfig import chooser email records)

build() {
  mkdir -p "$build_dir"
  source scripts/cmakegenerator.sh "$build_dir"
  CC=clang CXX=clang++ cmake -S . -B "$build_dir" "${generator_args[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMEDL_BUILD_FUZZ=ON -DMEDL_BUILD_TESTS=OFF -DMEDL_BUILD_BENCH=OFF > "$build_dir/configure.log" 2>&1 ||
    { cat "$build_dir/configure.log"; exit 1; }
  cmake --build "$build_dir" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"
}

corpora() {
  local t="$1" dirs=()
  for d in "fuzz/seeds/$t" "tests/data/fuzz/$t"; do
    [ -d "$d" ] && dirs+=("$d")
  done
  echo "${dirs[@]}"
}

case "${1:-}" in
  check)
    build
    for t in "${targets[@]}"; do
      inputs=()
      for d in $(corpora "$t"); do
        while IFS= read -r -d '' f; do inputs+=("$f"); done < <(find "$d" -type f ! -name '.*' -print0)
      done
      log="$build_dir/check-$t.log"
      # Inputs given as files are run once each; nothing is written back.
      if ! "$build_dir/fuzz/fuzz_$t" -timeout=60 "${inputs[@]}" > "$log" 2>&1; then
        cat "$log"
        echo "fuzz_$t failed on a kept input"
        exit 1
      fi
      echo "fuzz_$t: ${#inputs[@]} inputs ran clean"
    done
    ;;
  run)
    t="${2:?target: block, log, konfig, import, chooser, email or records}"
    seconds="${3:-300}"
    jobs="${4:-1}"
    build
    root="$(pwd)"
    out="$root/$build_dir"
    case "$build_dir" in /*) out="$build_dir" ;; esac
    mkdir -p "$out/corpus/$t" "$out/crashes/$t" "$out/logs/$t"
    dirs=()
    for d in $(corpora "$t"); do dirs+=("$root/$d"); done
    # With several jobs libFuzzer writes one log per job into the current folder.
    cd "$out/logs/$t"
    "$out/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -jobs="$jobs" -workers="$jobs" -artifact_prefix="$out/crashes/$t/" "$out/corpus/$t" "${dirs[@]}"
    ;;
  *)
    sed -n '2,14p' "$0"
    exit 1
    ;;
esac
