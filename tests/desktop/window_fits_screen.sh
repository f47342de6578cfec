#!/usr/bin/env bash
# The first window opens at 1280 x 800, or at what of it the screen has room
# for; on a screen smaller than the tablet's least size it takes the whole
# screen, from its top-left corner, and never reaches past an edge:
# ./window_fits_screen.sh BRELVO SCREEN EXPECTED, with both sizes as
# WIDTHxHEIGHT.
set -uo pipefail
brelvo=$1
screen=$2
expected=$3
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || exit 77
. "$(dirname "$0")/desktop_lib.sh"

start
[ "${WIDTH}x${HEIGHT}" = "$expected" ] || fail "on a $screen screen the window is ${WIDTH}x${HEIGHT}, expected $expected"
[ $((X + WIDTH)) -le "${screen%x*}" ] && [ $((Y + HEIGHT)) -le "${screen#*x}" ] ||
  fail "the window at $X,$Y, ${WIDTH}x${HEIGHT}, reaches past the $screen screen"
if [ "$WIDTH" -ge "${screen%x*}" ] || [ "$HEIGHT" -ge "${screen#*x}" ]; then
  [ "$X" -eq 0 ] && [ "$Y" -eq 0 ] || fail "filling the $screen screen, the window is at $X,$Y, not at its top-left"
fi
echo "on a $screen screen the window is $expected at $X,$Y"
