#!/usr/bin/env bash
# The installed program stands on its own: `cmake --install` into a folder,
# the folder moved elsewhere, and the program started from there opens a
# photo and saves it, finding its shaders, lists and pictures beside itself.
# The desktop entry beside it is valid and offers the photo types, with an
# icon in every size the theme is given.
#
#   installed_program.sh BUILD_DIR PHOTO
# Exits 77 (skipped) when the photo or the X tools are missing.
set -euo pipefail

build=$1
sample=$2
for tool in Xvfb xdotool import cmake identify; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[ -f "$sample" ] || { echo "skipped: no sample photo"; exit 77; }

brelvo=
. "$(dirname "$0")/desktop_lib.sh"

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" || fail "cmake --install failed"
mv "$work/prefix" "$work/moved"
brelvo=$work/moved/bin/brelvo
entry=$work/moved/share/applications/brelvo.desktop
[ -f "$entry" ] || fail "no desktop entry"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "the desktop entry is not valid"
fi
grep -qx 'Exec=brelvo %f' "$entry" || fail "the desktop entry does not start the program with a file"
for type in image/jpeg image/png image/tiff image/x-adobe-dng; do
  grep -q "^MimeType=.*$type;" "$entry" || fail "the desktop entry does not offer to open $type"
done
# Only the standard photo types and the camera makers' own raw types: a
# generic raw type stands for another program's files.
mime_types=$(sed -n 's/^MimeType=//p' "$entry" | tr ';' '\n' | sed '/^$/d')
for type in $mime_types; do
  case $type in
    image/jpeg | image/png | image/tiff) ;;
    image/x-adobe-dng | image/x-canon-* | image/x-nikon-* | image/x-sony-* | image/x-olympus-* | \
      image/x-panasonic-* | image/x-pentax-* | image/x-fuji-* | image/x-kodak-* | image/x-minolta-*) ;;
    *) fail "the desktop entry offers $type, which is no photo type of ours" ;;
  esac
done
icons=$work/moved/share/icons/hicolor
[ -f "$icons/scalable/apps/brelvo.svg" ] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256; do
  [ "$(identify -format %wx%h "$icons/${size}x${size}/apps/brelvo.png" 2>/dev/null)" = "${size}x${size}" ] ||
    fail "no ${size}x${size} icon"
done
[ -f "$work/moved/share/brelvo/main_image~ipad.jpg" ] || fail "no help pictures"
# The program must not fall back to the build's bundle.
unset BRELVO_BUNDLE_DIR

start_with_copy_of "$sample"
save_to "$XDG_PICTURES_DIR/harbour-edited.jpg" || fail "the installed program saved nothing"
