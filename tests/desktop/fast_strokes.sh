#!/usr/bin/env bash
# A stroke drawn faster than the program handles it, in a real window on a
# virtual X display: the pointer's moves reach the window all at once, as the
# window system delivers them to a program busy drawing, and every one of
# them reaches the tool. A square lasso in Retouch keeps its four corners.
#
#   fast_strokes.sh BRELVO PHOTO
# Exits 77 (skipped) when the photo or the X tools are missing.
set -euo pipefail

brelvo=$1
sample=$2
for tool in Xvfb xdotool convert; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[ -f "$sample" ] || { echo "skipped: no sample photo"; exit 77; }

. "$(dirname "$0")/desktop_lib.sh"
# BRELVO_SHOTS names a folder that keeps the screenshots.
keep() { [ -z "${BRELVO_SHOTS:-}" ] || cp "$work"/*.png "$BRELVO_SHOTS"/ 2>/dev/null || true; }
fail() { keep; echo "FAILED: $*"; exit 1; }

start_with_copy_of "$sample"
# Retouch from the main ring; its lasso is the tool it starts with.
click $((WIDTH - 63)) 63
click 936 237
wait_for 60 tool_in_session RetouchPhotoEditorTool || fail "Retouch did not open"
settle
key Escape
key Escape

# The square's outline in the sky, 8 moves a side, in one go.
left=400 top=80 side=160 step=8
moves=()
for i in $(seq 1 $step); do moves+=(mousemove --window "$window" $((left + i * side / step)) $top); done
for i in $(seq 1 $step); do moves+=(mousemove --window "$window" $((left + side)) $((top + i * side / step))); done
for i in $(seq 1 $step); do moves+=(mousemove --window "$window" $((left + side - i * side / step)) $((top + side))); done
for i in $(seq 1 $step); do moves+=(mousemove --window "$window" $left $((top + side - i * side / step))); done
import -window "$window" "$work/before.png"
xdotool mousemove --window "$window" $left $top mousedown 1 "${moves[@]}" mouseup 1
settle
import -window "$window" "$work/square.png"

# The mark tints the photo red: red gains on blue at each corner, just
# inside it, as in the middle (the hint that follows dims them all alike).
redder() { convert "$1" -format "%[fx:int(255*(p{$2,$3}.r-p{$2,$3}.b))]" info:; }
marked() { [ $(($(redder "$work/square.png" "$1" "$2") - $(redder "$work/before.png" "$1" "$2"))) -gt 40 ]; }
marked $((left + side / 2)) $((top + side / 2)) || fail "the lasso marked nothing"
marked $((left - 30)) $((top + side / 2)) && fail "the photo left of the square is marked"
for corner in "$((left + 5)) $((top + 5))" "$((left + side - 5)) $((top + 5))" \
  "$((left + side - 5)) $((top + side - 5))" "$((left + 5)) $((top + side - 5))"; do
  # shellcheck disable=SC2086
  marked $corner || fail "the square lost its corner at $corner"
done
keep
echo "the square lasso kept its four corners"
