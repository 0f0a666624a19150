#!/bin/bash
# Opens every window and dialog of the program at the window scales 100, 130
# and 150 on two virtual screens with a window manager (openbox), and prints
# one line per window: screen, scale, name, caption, the frame as the window
# manager drew it, and whether it lies inside the screen. Exits non-zero
# when any window lies outside.
#
#   bash tools/screentour.sh [BUILD_DIR] [SHOTS_DIR]
#
# BUILD_DIR defaults to build; with SHOTS_DIR a screenshot of the screen is
# saved there for each window. The screens are SCREENTOUR_SCREENS (default
# ":17=1366x768 :18=1920x1080"): a display that already runs is used as it
# is, one that does not is started here with openbox and stopped at the end.
# Each screen gets a home of its own under a temporary folder, made with a
# small club on the first run; the scales run in turn in it, each start from
# the geometry the one before stored, after the window was dragged to where
# a 1920 x 1080 screen centres it (687, 384), so that a window stored low on
# a large screen is seen opening on a small one.
set -u
build=${1:-build}
shots=${2:-}
tour=$build/tools/screentour
[ -x "$tour" ] || { echo "screentour: build it first (cmake --build $build --target screentour)" >&2; exit 2; }
for tool in xwininfo xprop xdpyinfo; do
  command -v $tool > /dev/null || { echo "screentour: $tool is missing (x11-utils)" >&2; exit 2; }
done
[ -n "$shots" ] && { command -v import > /dev/null || { echo "screentour: import is missing (imagemagick)" >&2; exit 2; }; }

work=$(mktemp -d /tmp/screentour.XXXXXX)
started=()
stop_started() {
  for pid in "${started[@]}"; do kill "$pid" 2> /dev/null; done
}
trap stop_started EXIT

status=0
for screen in ${SCREENTOUR_SCREENS:-:17=1366x768 :18=1920x1080}; do
  display=${screen%%=*}
  size=${screen#*=}
  if ! xdpyinfo -display "$display" > /dev/null 2>&1; then
    for tool in Xvfb openbox; do
      command -v $tool > /dev/null || { echo "screentour: $tool is missing to start $display" >&2; exit 2; }
    done
    Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp > "$work/xvfb$display.log" 2>&1 &
    started+=($!)
    for _ in $(seq 50); do xdpyinfo -display "$display" > /dev/null 2>&1 && break; sleep 0.1; done
    DISPLAY=$display openbox > "$work/openbox$display.log" 2>&1 &
    started+=($!)
    sleep 1
  fi
  home=$work/home${display#:}
  mkdir -p "$home/pdf" "$home/run"
  chmod 700 "$home/run"
  for scale in 100 130 150; do
    DISPLAY=$display HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DOCUMENTS_DIR=$home/Documents \
      XDG_RUNTIME_DIR=$home/run MEDL_PRINT_TO_PDF=$home/pdf QT_QPA_PLATFORM=xcb \
      "$tour" --scale "$scale" --stored 687,384 ${shots:+--shots "$shots"} 2> "$home/tour-$scale.log" |
      grep -v "window(s) outside"
    [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  done
done
if [ $status -eq 0 ]; then
  echo "every window inside its screen"
  rm -rf "$work"
else
  echo "some window lies outside its screen (logs: $work)"
fi
exit $status
