#!/usr/bin/env bash
# CPack makes a Debian package that holds the program, its bundle, the
# desktop entry and the icons, depends on what the program loads at run time,
# and runs when unpacked into a folder of its own: it opens a photo and saves
# it.
#
#   debian_package.sh BUILD_DIR PHOTO
# Exits 77 (skipped) when the photo or the tools are missing.
set -euo pipefail

build=$1
sample=$2
for tool in Xvfb xdotool import cpack dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[ -f "$sample" ] || { echo "skipped: no sample photo"; exit 77; }

brelvo=
. "$(dirname "$0")/desktop_lib.sh"

(cd "$build" && cpack -G DEB -B "$work/package") >"$work/cpack.log" 2>&1 || { tail -5 "$work/cpack.log"; fail "cpack failed"; }
package=$(find "$work/package" -maxdepth 1 -name 'brelvo_*.deb' | head -1)
[ -n "$package" ] || fail "cpack made no package"

dpkg-deb -c "$package" | awk '{print $6}' >"$work/contents"
for file in ./usr/bin/brelvo ./usr/share/applications/brelvo.desktop \
            ./usr/share/icons/hicolor/scalable/apps/brelvo.svg ./usr/share/icons/hicolor/256x256/apps/brelvo.png \
            "./usr/share/brelvo/main_image~ipad.jpg" ./usr/share/brelvo/FiltersList.txt; do
  grep -qxF "$file" "$work/contents" || fail "the package lacks $file"
done
depends=$(dpkg-deb -f "$package" Depends)
for needed in qt6-qpa-plugins qt6-wayland libgl1-mesa-dri fonts-inter fonts-material-design-icons-iconfont libqt6gui6; do
  [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "the package does not depend on $needed: $depends"
done

dpkg-deb -x "$package" "$work/root"
rm -rf "$work/package"
brelvo=$work/root/usr/bin/brelvo
unset BRELVO_BUNDLE_DIR
start_with_copy_of "$sample"
save_to "$XDG_PICTURES_DIR/harbour-edited.jpg" || fail "the unpacked program saved nothing"
echo "the package holds a program that runs where it is unpacked"
