#!/usr/bin/env bash
# The installed program stands on its own: `cmake --install` into a folder,
# the folder moved elsewhere, and the program started from there opens a
# photo and saves it, finding its shaders, lists and pictures beside itself.
#
#   installed_program.sh BUILD_DIR PHOTO
# Exits 77 (skipped) when the photo or the X tools are missing.
set -euo pipefail

build=$1
sample=$2
for tool in Xvfb xdotool import cmake; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[ -f "$sample" ] || { echo "skipped: no sample photo"; exit 77; }

brelvo=
. "$(dirname "$0")/desktop_lib.sh"

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" || fail "cmake --install failed"
mv "$work/prefix" "$work/moved"
brelvo=$work/moved/bin/brelvo
[ -f "$work/moved/share/applications/brelvo.desktop" ] || fail "no desktop entry"
[ -f "$work/moved/share/icons/hicolor/scalable/apps/brelvo.svg" ] || fail "no icon"
[ -f "$work/moved/share/brelvo/main_image~ipad.jpg" ] || fail "no help pictures"
# The program must not fall back to the build's bundle.
unset BRELVO_BUNDLE_DIR

photo=$work/harbour.jpg
cp "$sample" "$photo"
start "$photo"
wait_for 60 photo_in_session || { tail -5 "$work/brelvo.log"; fail "the photo did not open"; }
settle
save_to "$XDG_PICTURES_DIR/harbour-edited.jpg" || fail "the installed program saved nothing"
