# What the desktop tests share: a throw-away home with its XDG folders, a
# virtual X display of their own, and the program started in it.
# Source it after setting `brelvo` (and `screen`, WIDTHxHEIGHT, for a screen
# other than 1440x900); it sets `work`, `sessions`, `window`, `centre_x`,
# `centre_y` and `app`, and cleans up on exit.

work=$(mktemp -d)
xvfb=
app=
cleanup() {
  local status=$?
  [ -n "$app" ] && kill -9 "$app" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  # A sanitized build reports a race to standard error and runs on: any
  # report fails the test, killed runs included.
  if grep -qs "WARNING: ThreadSanitizer" "$work/brelvo.log"; then
    grep -A30 "WARNING: ThreadSanitizer" "$work/brelvo.log" | head -80
    echo "FAILED: the thread sanitizer reported a race"
    status=1
  fi
  rm -rf "$work"
  exit "$status"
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
# The user has seen the first photo's hint and answered the usage-statistics
# question, which would take the first keys.
mkdir -p "$XDG_CONFIG_HOME/brelvo"
echo '{"PhotoFirstLaunch": false, "UsageStatsFirstLaunch": false}' >"$XDG_CONFIG_HOME/brelvo/settings.json"
sessions=$XDG_STATE_HOME/brelvo/sessions
# A photo is open once the editing session names its provider.
photo_in_session() { grep -qs image_provider "$sessions"/session*/main.xml; }

# A display of our own: the server picks a free number and tells it once
# it has set up its screen; it is ours once a client gets an answer from it.
# A loaded machine can take many seconds over either. Without -noreset the
# server starts itself afresh whenever its last client leaves, and refuses
# whoever connects meanwhile: the program, started while a window search
# comes and goes, then finds no display.
# BRELVO_TEST_DISPLAY, a number, asks for that display instead.
Xvfb ${BRELVO_TEST_DISPLAY:+":$BRELVO_TEST_DISPLAY"} -displayfd 3 -screen 0 "${screen:-1440x900}x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
numbered() { grep -qs '^[0-9][0-9]*$' "$work/display"; }
wait_for 60 numbered || { tail -5 "$work/xvfb.log"; fail "the X server did not start"; }
export DISPLAY=":$(head -1 "$work/display")"
answers() { xdotool getdisplaygeometry >/dev/null 2>&1; }
wait_for 60 answers || { tail -5 "$work/xvfb.log"; fail "the X server on $DISPLAY does not answer"; }
export QT_QPA_PLATFORM=xcb

# What was going on with the display when the program did not show.
display_facts() {
  if kill -0 "$xvfb" 2>/dev/null; then echo "the X server on $DISPLAY runs"; else echo "the X server on $DISPLAY is gone"; fi
  if answers; then echo "a client gets an answer from $DISPLAY"; else echo "no client gets an answer from $DISPLAY"; fi
  tail -5 "$work/xvfb.log"
}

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
    display_facts
    fail "no window appeared"
  fi
  eval "$(xdotool getwindowgeometry --shell "$window")"
  centre_x=$((WIDTH / 2))
  centre_y=$((HEIGHT / 2))
}

# A saved file is complete once its size stands still.
saved() {
  [ -s "$1" ] || return 1
  local before; before=$(stat -c %s "$1"); sleep 0.5; [ "$(stat -c %s "$1")" = "$before" ]
}

# Starts the program on a copy of the photo $1, named harbour.jpg, and waits
# until the editing session holds it.
start_with_copy_of() {
  photo=$work/harbour.jpg
  cp "$1" "$photo"
  start "$photo"
  wait_for 60 photo_in_session || { tail -5 "$work/brelvo.log"; fail "the photo did not open"; }
  settle
}

# The program answers an input in its own time, slowly on a loaded machine,
# so the next input waits until the screen shows the answer: first a change,
# then no change for a while (animations over).
screen_hash() { import -window root -depth 8 rgb:- 2>/dev/null | md5sum; }
still() { local before; before=$(screen_hash); sleep 0.4; [ "$(screen_hash)" = "$before" ]; }
changed_from() { [ "$(screen_hash)" != "$1" ]; }
# answered SECONDS COMMAND...: runs the input COMMAND and waits until the
# screen has changed and then stands still; fails when nothing changed in
# SECONDS.
answered() {
  local limit=$1; shift
  local before; before=$(screen_hash)
  "$@"
  wait_for "$limit" changed_from "$before" && wait_for 60 still
}
# The same for an input that may change nothing (Escape with nothing to
# close): a change is waited for up to SECONDS.
perhaps_answered() {
  local limit=$1; shift
  local before; before=$(screen_hash)
  "$@"
  wait_for "$limit" changed_from "$before" || true
  wait_for 60 still || fail "the screen never stood still"
}
settle() { wait_for 60 still || fail "the screen never stood still"; }
# A click at window point ($1, $2) that changes what the window shows.
click() {
  answered 60 xdotool mousemove --window "$window" "$1" "$2" click 1 || fail "a click at $1,$2 changed nothing"
}
key() { perhaps_answered 3 xdotool key --window "$window" "$@"; }
# Ctrl+S opens the save panel and Enter saves; waits for the file $1, and
# gives up after $2 seconds (60 by default) of either.
save_to() {
  answered "${2:-60}" xdotool key --window "$window" ctrl+s || return 1
  xdotool key --window "$window" Return
  wait_for "${2:-60}" saved "$1"
}
# The tool that the session on disk has open.
tool_in_session() { grep -qs "name=\"ActiveMenu\" type=\"$1\"" "$sessions"/session*/active.xml; }

