#!/bin/sh
# Takes pictures of the windows under Xvfb: by default at the window's first size
# (749 x 580) into docs/guide/images, the user guide's pictures. To look at the layout
# at other sizes: SIZES="749x580 1600x1000" scripts/guide-pictures.sh /tmp/pictures
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$here/build}
out=${1:-$here/docs/guide/images}
sizes=${SIZES:-749x580}
cmake --build "$build" --target corvanta_guide_pictures
mkdir -p "$out"
for size in $sizes; do
  w=${size%x*}
  h=${size#*x}
  xvfb-run -a -s "-screen 0 ${w}x${h}x24" "$build/tests/app/corvanta_guide_pictures" "$out" "$w" "$h"
done
