#!/usr/bin/env bash
# `brelvo-probe convert` refuses a picture it cannot open with the reason the
# window gives, in one line, and writes nothing: a TIFF cut half way, a
# JPEG whose scan asks for Huffman tables it does not define, random bytes
# named .jpg and .cr2, a PNG sample with a damaged signature, text named .png,
# an empty file and a folder named .jpg.
set -uo pipefail
probe=$1
samples=$2
[ -d "$samples" ] || exit 77
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

tiff=$samples/tiff/coffee.tif
head -c $(( $(stat -c %s "$tiff") / 2 )) "$tiff" >"$work/cut.tif"
# The JPEG's scan header found by walking its segments from the start (its
# EXIF block may hold a thumbnail with a scan of its own); each component's
# table selectors then name tables 3, which the file does not define.
jpeg=$samples/photos/river_boats.jpg
cp "$jpeg" "$work/damaged.jpg"
read -r -a head <<<"$(head -c 262144 "$jpeg" | od -An -v -tu1 | tr -s ' \n' ' ')"
at=2
while [ $((at + 3)) -lt ${#head[@]} ] && [ "${head[$((at + 1))]}" -ne 218 ]; do
  at=$((at + 2 + head[at + 2] * 256 + head[at + 3]))
done
[ $((at + 3)) -lt ${#head[@]} ] || fail "no scan header in $jpeg"
for ((k = 0; k < head[at + 4]; k++)); do
  printf '\x33' | dd of="$work/damaged.jpg" bs=1 seek=$((at + 6 + 2 * k)) conv=notrunc status=none
done

# Bytes from the middle of a photo's scan: no signature, no text.
tail -c +40001 "$jpeg" | head -c 3000 >"$work/garbage.jpg"
cp "$work/garbage.jpg" "$work/garbage.cr2"
mkdir "$work/folder.jpg"
cp "$samples/png/xs1n0g01.png" "$work/xs1n0g01.png"
printf 'Shopping: milk\n' >"$work/notes.png"
: >"$work/empty.jpg"

expect_refused() {
  local file=$1 words=$2
  QT_QPA_PLATFORM=offscreen "$probe" convert "$work/$file" "$work/out.png" >"$work/out.log" 2>"$work/err.log"
  local status=$?
  [ "$status" -eq 1 ] || fail "$file: status $status, expected 1"
  local said
  said=$(grep '^brelvo-probe:' "$work/err.log")
  [ "$(printf '%s\n' "$said" | wc -l)" -eq 1 ] || fail "$file: expected one line, got: $said"
  [ "$said" = "brelvo-probe: cannot open $work/$file: $words" ] || fail "$file: said: $said"
  [ ! -e "$work/out.png" ] || fail "$file: a picture was written"
  echo "$file: $words"
}
expect_refused cut.tif \
  "This file is cut short: it ends before its picture does. It may not have been copied or downloaded whole."
expect_refused damaged.jpg "This file is damaged: its picture data cannot be read."
expect_refused garbage.jpg "This file is damaged: its picture data cannot be read."
expect_refused xs1n0g01.png "This file is damaged: its picture data cannot be read."
expect_refused notes.png "This file is not a picture: it holds another kind of content, such as text or an archive."
expect_refused empty.jpg "This file is empty: it holds no picture."
expect_refused garbage.cr2 \
  "This file is not a camera RAW photo that can be read: it may be damaged, or be another kind of file."
expect_refused folder.jpg "This is a folder, not a picture: open one of the pictures inside it."
