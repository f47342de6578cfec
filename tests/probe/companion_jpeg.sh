#!/usr/bin/env bash
# `brelvo-probe convert` of a camera's bare sensor file takes the shooting
# facts from the JPEG beside it, however the RAW file is named: by a name
# relative to the working folder, from inside its own folder or from another
# one that holds a stranger's JPEG of the same name, whose facts never come.
set -uo pipefail
probe=$(realpath "$1")
samples=$2
[ -d "$samples" ] || exit 77
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

mkdir -p "$work/photos" "$work/elsewhere" "$work/alone"
# A bare sensor file of the size a NIKON E900 writes, known by its size alone.
head -c 1581060 /dev/zero >"$work/photos/DSCN0042.NEF"
cp "$work/photos/DSCN0042.NEF" "$work/alone/DSCN0042.NEF"
cp "$samples/photos/lawn_antelopes.jpg" "$work/photos/DSCN0042.JPG"      # SONY
cp "$samples/photos/night_arch_gps.jpg" "$work/elsewhere/DSCN0042.JPG"   # samsung

maker_of() {
  local folder=$1 name=$2 out=$3
  (cd "$folder" && QT_QPA_PLATFORM=offscreen "$probe" convert "$name" "$out" >"$work/out.log" 2>&1) ||
    fail "convert $name in $folder: $(cat "$work/out.log")"
  head -c 65536 "$out" >"$work/head.bin"
  for maker in SONY samsung NIKON; do
    if grep -aq "$maker" "$work/head.bin"; then
      echo "$maker"
      return
    fi
  done
  echo none
}

check() {
  local label=$1 got=$2 want=$3
  [ "$got" = "$want" ] || fail "$label: the saved file names $got, expected $want"
  echo "$label: $got"
}

check "inside its folder" "$(maker_of "$work/photos" DSCN0042.NEF "$work/a.jpg")" SONY
check "from another folder" "$(maker_of "$work/elsewhere" ../photos/DSCN0042.NEF "$work/b.jpg")" SONY
check "without a companion" "$(maker_of "$work/elsewhere" ../alone/DSCN0042.NEF "$work/c.jpg")" NIKON
exit 0
