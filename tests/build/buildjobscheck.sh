#!/usr/bin/env bash
# The number of jobs of scripts/build.sh and scripts/runtests.sh: both take
# BUILD_JOBS (the cores when it is unset or empty) and refuse, before doing
# anything, what is not a number of 1 or more. A ctest of our own on the PATH
# tells what runtests.sh hands the real one. Prints each fault; exit 1 on any.
set -u
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/build"
printf '#!/bin/sh\necho "ctest $*"\n' > "$work/bin/ctest"
chmod +x "$work/bin/ctest"
faults=0
fault() { echo "$*"; faults=1; }

for script in build.sh runtests.sh; do
  for bad in 0 00 x 2x -1 " 2" 1.5; do
    told=$(BUILD_JOBS="$bad" BUILD_DIR="$work/build" PATH="$work/bin:$PATH" bash "$root/scripts/$script" 2>&1)
    rc=$?
    [ $rc -eq 2 ] || fault "$script with BUILD_JOBS=\"$bad\": exit $rc, not 2"
    [[ "$told" == *"BUILD_JOBS must be a number of jobs, 1 or more (it is \"$bad\")"* ]] ||
      fault "$script with BUILD_JOBS=\"$bad\" told: $told"
    [[ "$told" != *ctest* ]] || fault "$script with BUILD_JOBS=\"$bad\" ran the tests"
  done
done

run() { env "$@" BUILD_DIR="$work/build" PATH="$work/bin:$PATH" bash "$root/scripts/runtests.sh" 2>&1; }
cores=$(nproc)
for c in "BUILD_JOBS=3:-j3" "BUILD_JOBS=12:-j12" "BUILD_JOBS=:-j$cores" "-u BUILD_JOBS:-j$cores"; do
  setting=${c%%:*}
  wanted=${c##*:}
  # shellcheck disable=SC2086
  told=$(run $setting)
  [[ "$told" == *"ctest --output-on-failure $wanted"* ]] || fault "runtests.sh with $setting ran: $told"
done
exit $faults
