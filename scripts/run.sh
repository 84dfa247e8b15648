#!/usr/bin/env bash
# Installs what the program needs, builds the desktop program and starts it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${CORVANTA_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh" program
"$root/scripts/build.sh" program
echo "==> Starting $build/app/corvanta"
exec "$build/app/corvanta" "$@"
