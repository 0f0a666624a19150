# Sourced by build.sh and fuzz.sh: sets generator_args to the arguments that
# choose CMake's generator for a build folder ($1). A configured folder keeps
# the generator it was made with; a new one gets Ninja when it is installed
# (scripts/setup.sh installs it), else CMake's default, Make.
generator_args=()
if [ ! -f "$1/CMakeCache.txt" ] && command -v ninja > /dev/null; then
  generator_args=(-G Ninja)
fi
