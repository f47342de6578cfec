#!/usr/bin/env bash
# The program in a real window on a virtual X display, driven as a user
# drives it: a photo opened from the command line, zoomed with the wheel,
# panned and saved with Ctrl+S. The process is then killed, started again,
# and Continue on the welcome screen brings the photo back: saving it again
# gives the same pixels and EXIF data, and the original file is untouched.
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

work=$(mktemp -d)
xvfb=
app=
cleanup() {
  [ -n "$app" ] && kill -9 "$app" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAILED: $*"; exit 1; }

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds=$1; shift
  local end=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.2
  done
}

export HOME=$work/home
export XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache XDG_STATE_HOME=$HOME/.local/state
export XDG_CONFIG_HOME=$HOME/.config XDG_PICTURES_DIR=$HOME/Pictures XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_PICTURES_DIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# A display of our own: the server picks a free number and tells it.
Xvfb -displayfd 3 -screen 0 1440x900x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
wait_for 20 test -s "$work/display" || fail "the X server did not start"
export DISPLAY=":$(head -1 "$work/display")"
export QT_QPA_PLATFORM=xcb

photo=$work/river.jpg
cp "$sample" "$photo"
original=$(sha256sum <"$photo")
sessions=$XDG_STATE_HOME/brelvo/sessions

# The program's window, once it shows. A search can fail outright while
# other windows come and go (the program's own probe window at start), so it
# is asked again until the time is up.
find_window() {
  window=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -1)
  [ -n "$window" ]
}

start() {
  "$brelvo" "$@" >>"$work/brelvo.log" 2>&1 &
  app=$!
  if ! wait_for 60 find_window; then
    tail -5 "$work/brelvo.log"
    fail "no window appeared"
  fi
  eval "$(xdotool getwindowgeometry --shell "$window")"
  centre_x=$((WIDTH / 2))
  centre_y=$((HEIGHT / 2))
}

photo_in_session() { grep -qs image_provider "$sessions"/session*/main.xml; }
# A saved file is complete once its size stands still.
saved() {
  [ -s "$1" ] || return 1
  local before; before=$(stat -c %s "$1"); sleep 0.5; [ "$(stat -c %s "$1")" = "$before" ]
}

# First run: open, zoom, pan, save.
start "$photo"
wait_for 60 photo_in_session || fail "the photo did not open"
sleep 1
# Pointer events go through the server as a device's do: a program may
# ignore events sent straight to its window.
xdotool mousemove --window "$window" "$centre_x" "$centre_y"
for _ in 1 2 3; do xdotool click 4; sleep 0.1; done
xdotool mousedown 2
for step in 1 2 3 4 5 6; do
  xdotool mousemove --window "$window" $((centre_x - 20 * step)) $((centre_y - 10 * step)); sleep 0.05
done
xdotool mouseup 2
sleep 0.5
# Ctrl+S opens the save panel; Enter saves.
xdotool key --window "$window" ctrl+s
sleep 1
xdotool key --window "$window" Return
first=$XDG_PICTURES_DIR/river-edited.jpg
wait_for 60 saved "$first" || fail "Ctrl+S saved nothing into the pictures folder"
import -window root "$work/first-run.png"
[ "$(sha256sum <"$photo")" = "$original" ] || fail "the original was changed"

# The process ends as a kill ends it.
kill -9 "$app"
wait "$app" 2>/dev/null || true
app=

# Second run: Continue, then save again.
start
sleep 3
import -window root "$work/welcome.png"
# Continue stands first in the row of two items centred on the window.
xdotool mousemove --window "$window" $((centre_x - 74)) "$centre_y" click --window "$window" 1
second=$XDG_PICTURES_DIR/river-edited-2.jpg
# The restore runs on a worker: a save asked before it is in does nothing,
# so the save is asked again until the file comes.
for attempt in 1 2 3 4 5 6; do
  sleep 2
  xdotool key --window "$window" ctrl+s
  sleep 1
  xdotool key --window "$window" Return
  wait_for 10 saved "$second" && break
done
saved "$second" || fail "after Continue, Ctrl+S saved nothing"
import -window root "$work/continued.png"
[ -n "${BRELVO_SHOTS:-}" ] && cp "$work"/*.png "$BRELVO_SHOTS"/

difference=$(compare -metric AE "$first" "$second" null: 2>&1 || true)
[ "$difference" = "0" ] || fail "the continued photo differs in $difference pixels"
# The thumbnail's directory is left aside: the preview is never carried over,
# and what stays of that directory does not outlive the session's copy.
tags() { exiftool -s -G1 -EXIF:all -x ModifyDate -x IFD1:all "$1"; }
diff <(tags "$first") <(tags "$second") || fail "the continued photo's EXIF data differs"
tags "$second" | grep -q "PENTAX Optio 430" || fail "the saved photo lost its camera's EXIF data"
[ "$(sha256sum <"$photo")" = "$original" ] || fail "the original was changed"
