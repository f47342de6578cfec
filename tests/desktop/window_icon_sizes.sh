#!/usr/bin/env bash
# The window offers the window system every size of its icon, each picture
# at its own pixels, at any screen scale: ./window_icon_sizes.sh BRELVO SCALE
set -uo pipefail
brelvo=$1
scale=$2
command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v xprop >/dev/null || exit 77
screen=2600x1700
export QT_SCALE_FACTOR=$scale
. "$(dirname "$0")/desktop_lib.sh"

start
expected="16 24 32 48 64 128 256"
offered() {
  sizes=$(xprop -len 100000000 -notype -id "$window" _NET_WM_ICON |
    sed -n 's/.*Icon (\([0-9]*\) x \([0-9]*\)).*/\1x\2/p' | sort -n -u | tr '\n' ' ')
  [ -n "$sizes" ]
}
wait_for 30 offered || fail "the window offers no icon"
for size in $expected; do
  [[ " $sizes" == *" ${size}x${size} "* ]] || fail "at scale $scale the window offers the icon at $sizes, not at ${size}x${size}"
done
[ "$(echo $sizes | wc -w)" = "$(echo $expected | wc -w)" ] ||
  fail "at scale $scale the window offers the icon at $sizes: sizes that are not pictures of their own"
echo "at scale $scale the window offers the icon at $sizes"
