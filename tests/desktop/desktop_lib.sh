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

# A display of our own: the server picks a free number and tells it.
Xvfb -displayfd 3 -screen 0 "${screen:-1440x900}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
wait_for 20 test -s "$work/display" || fail "the X server did not start"
export DISPLAY=":$(head -1 "$work/display")"
export QT_QPA_PLATFORM=xcb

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
  sleep 1
}

# Ctrl+S opens the save panel and Enter saves; waits (up to $2 seconds) for
# the file $1.
save_to() {
  xdotool key --window "$window" ctrl+s
  sleep 1
  xdotool key --window "$window" Return
  wait_for "${2:-60}" saved "$1"
}
