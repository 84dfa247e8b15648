#!/usr/bin/env bash
# Installs what the program needs, builds the desktop program and starts it.
#   run.sh [file.doorlist ...]   build and start (the arguments go to the program)
#   run.sh --build-only          install and build, start nothing (no display needed)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${CORVANTA_BUILD_DIR:-$root/build}"
start=1
if [ "${1:-}" = --build-only ]; then
  start=0
  shift
fi
# The window needs a display; say so before minutes of installing and building.
# (QT_QPA_PLATFORM set, e.g. offscreen or vnc, is a display of Qt's own.)
if [ $start = 1 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] &&
   [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Corvanta's window needs a graphical display: DISPLAY or WAYLAND_DISPLAY is not set." >&2
  echo "Run this in a desktop session, or install and build without starting:" >&2
  echo "    $0 --build-only" >&2
  echo "The batch tool then writes every list and plan without a window:" >&2
  echo "    ${build#"$PWD/"}/cli/corvanta-cli --help" >&2
  exit 1
fi
"$root/scripts/install-deps.sh" program || {
  status=$?
  [ $status -eq 3 ] && echo "    then run $0 again as $(id -un)."
  exit $status
}
"$root/scripts/build.sh" program
if [ $start = 0 ]; then
  echo "==> Built $build/app/corvanta and $build/cli/corvanta-cli"
  exit 0
fi
echo "==> Starting $build/app/corvanta"
exec "$build/app/corvanta" "$@"
