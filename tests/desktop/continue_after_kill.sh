#!/usr/bin/env bash
# The program in a real window on a virtual X display, driven as a user
# drives it: a photo opened from the command line, zoomed with the wheel,
# panned and saved with Ctrl+S, then given one Tone & Color step and saved
# again. The process is then killed, started again, and Continue on the
# welcome screen brings the photo back: saving it again gives the same pixels
# and EXIF data, the history brings back the photo before the step, and the original
# file is untouched.
#
#   continue_after_kill.sh BRELVO PHOTO
# Exits 77 (skipped) when the photo or the X tools are missing.
set -euo pipefail

brelvo=$1
sample=$2
for tool in Xvfb xdotool compare exiftool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[ -f "$sample" ] || { echo "skipped: no sample photo"; exit 77; }

. "$(dirname "$0")/desktop_lib.sh"
# BRELVO_SHOTS names a folder that keeps the screenshots and saved photos.
keep() { [ -z "${BRELVO_SHOTS:-}" ] || cp "$work"/*.png "$XDG_PICTURES_DIR"/*.jpg "$BRELVO_SHOTS"/ 2>/dev/null || true; }
fail() { keep; echo "FAILED: $*"; exit 1; }
# The number of pixels in which two photos differ.
pixels_between() { compare -metric AE "$1" "$2" null: 2>&1 || true; }

photo=$work/river.jpg
cp "$sample" "$photo"
original=$(sha256sum <"$photo")

# First run: open, zoom, pan, save.
start "$photo"
wait_for 60 photo_in_session || fail "the photo did not open"
settle
# Pointer events go through the server as a device's do: a program may
# ignore events sent straight to its window.
xdotool mousemove --window "$window" "$centre_x" "$centre_y"
for _ in 1 2 3; do xdotool click 4; sleep 0.1; done
xdotool mousedown 2
for step in 1 2 3 4 5 6; do
  xdotool mousemove --window "$window" $((centre_x - 20 * step)) $((centre_y - 10 * step)); sleep 0.05
done
xdotool mouseup 2
settle
first=$XDG_PICTURES_DIR/river-edited.jpg
save_to "$first" || fail "Ctrl+S saved nothing into the pictures folder"
import -window root "$work/first-run.png"
[ "$(sha256sum <"$photo")" = "$original" ] || fail "the original was changed"
key Escape

# One step of history: Tone & Color from the main ring, the highlights
# slider dragged over the photo, Enter to apply; then a second save.
click $((WIDTH - 63)) 63
click 888 100
wait_for 60 tool_in_session AdjustPhotoEditorTool || fail "Tone & Color did not open"
settle
# The tool's first hints, where it shows them, take the first keys.
key Escape
key Escape
click 193 688
xdotool mousemove --window "$window" 500 400 mousedown 1
for step in $(seq 1 30); do xdotool mousemove --window "$window" $((500 + 10 * step)) 400; sleep 0.03; done
xdotool mouseup 1
settle
# Applying takes a step of history, which the session on disk counts.
stepped() { grep -qs '<history_id_sequence type="int" value="2"/>' "$sessions"/session*/main.xml; }
xdotool key --window "$window" Return
wait_for 60 stepped || fail "Enter applied nothing"
settle
edited=$XDG_PICTURES_DIR/river-edited-2.jpg
save_to "$edited" || fail "the second save wrote nothing"
[ "$(pixels_between "$first" "$edited")" != "0" ] || fail "the tone step changed nothing"

# The process ends as a kill ends it.
kill -9 "$app"
wait "$app" 2>/dev/null || true
app=

# Second run: Continue, then save again.
start
settle
import -window root "$work/welcome.png"
# Continue stands first in the row of three items (Continue, Gallery,
# Tutorials) centred on the window. It closes this run's fresh session to
# open the last one; a click before the row is up is clicked again.
continued() { grep -qs '<Session closed="true"' "$sessions"/session*/main.xml; }
for attempt in 1 2 3; do
  answered 30 xdotool mousemove --window "$window" $((centre_x - 150)) "$centre_y" click 1 || true
  wait_for 20 continued && break
done
continued || fail "Continue did nothing"
second=$XDG_PICTURES_DIR/river-edited-3.jpg
# The restore runs on a worker: a save asked before it is in does nothing,
# so the save is asked again until the file comes.
for attempt in 1 2 3 4 5 6; do
  save_to "$second" 10 && break
done
saved "$second" || fail "after Continue, Ctrl+S saved nothing"
import -window root "$work/continued.png"

difference=$(pixels_between "$edited" "$second")
[ "$difference" = "0" ] || fail "the continued photo differs in $difference pixels"

# The history came back too: its first row, in the list under the history
# button, gives the photo as it was before the step.
key Escape
click 53 62
click 190 134
undone=$XDG_PICTURES_DIR/river-edited-4.jpg
save_to "$undone" || fail "after going back in the history, Ctrl+S saved nothing"
import -window root "$work/undone.png"
difference=$(pixels_between "$first" "$undone")
[ "$difference" = "0" ] || fail "the first step of the continued history differs from the photo before the tone step in $difference pixels"
# The thumbnail's directory is left aside: the preview is never carried over,
# and what stays of that directory does not outlive the session's copy.
tags() { exiftool -s -G1 -EXIF:all -x ModifyDate -x IFD1:all "$1"; }
diff <(tags "$edited") <(tags "$second") || fail "the continued photo's EXIF data differs"
tags "$second" | grep -q "PENTAX Optio 430" || fail "the saved photo lost its camera's EXIF data"
[ "$(sha256sum <"$photo")" = "$original" ] || fail "the original was changed"
keep
