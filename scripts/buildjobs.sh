# Sourced by build.sh and runtests.sh: sets jobs to BUILD_JOBS, or to the
# number of cores when it is not set, and stops the script when BUILD_JOBS is
# not a number of 1 or more.
jobs="${BUILD_JOBS:-$(nproc)}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "BUILD_JOBS must be a number of jobs, 1 or more (it is \"$jobs\")" >&2
  exit 2
fi
