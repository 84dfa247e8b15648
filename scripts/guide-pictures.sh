#!/bin/sh
# Takes the user guide's pictures of the windows under Xvfb, at the window's first size
# (749 x 580) and at 1600 x 1000, into docs/guide/images (or the folder given).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$here/build}
out=${1:-$here/docs/guide/images}
cmake --build "$build" --target corvanta_guide_pictures
mkdir -p "$out"
for size in 749x580 1600x1000; do
  w=${size%x*}
  h=${size#*x}
  xvfb-run -a -s "-screen 0 ${w}x${h}x24" "$build/tests/app/corvanta_guide_pictures" "$out" "$w" "$h"
done
