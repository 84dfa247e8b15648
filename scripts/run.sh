#!/usr/bin/env bash
# Installs what is missing, builds and starts the desktop program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${CORVANTA_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
if [ -x "$build/app/corvanta" ]; then
  exec "$build/app/corvanta" "$@"
fi
echo "The desktop window is not built yet; built so far:"
find "$build" -maxdepth 2 -type f -perm -u+x -name 'corvanta*' -printf '  %p\n'
