#!/usr/bin/env bash
# Without a display, or with a display but no GL, the program says so in one
# line on standard error and leaves with a failure status, not a crash.
set -uo pipefail
brelvo=$1
command -v Xvfb >/dev/null || exit 77
. "$(dirname "$0")/desktop_lib.sh"

# Runs the program with the given environment changes; sets `status` and `said`.
run_with() {
  env "$@" "$brelvo" >"$work/out.log" 2>"$work/err.log" </dev/null
  status=$?
  said=$(cat "$work/err.log")
}
expect_one_line() {
  local what=$1 pattern=$2
  [ "$status" -eq 1 ] || fail "$what: status $status, expected 1 (said: $said)"
  [ "$(wc -l <"$work/err.log")" -eq 1 ] || fail "$what: expected one line, got: $said"
  grep -q "$pattern" "$work/err.log" || fail "$what: the line does not say '$pattern': $said"
}

run_with -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM
expect_one_line "no display" "no display"

# The display is there, but the GL loader finds no driver to offer a context.
run_with __EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json
expect_one_line "no GL" "cannot draw"
echo "both start failures said so in one line"
