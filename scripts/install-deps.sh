#!/usr/bin/env bash
# Installs the Debian packages Corvanta needs.
#   install-deps.sh           what building, running and testing need (the test command)
#   install-deps.sh program   only what building and running the program need (run.sh)
# Says nothing when everything is there; otherwise says what it is about to do, runs
# apt-get update, and shows apt's own progress while it downloads and installs.
set -euo pipefail

program_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools
  libpugixml-dev libssl-dev libcairo2-dev coinor-libclp-dev coinor-libcbc-dev
)
# The tests and benchmarks, the window tests' display, the PDF checks and the checks of
# the desktop files and the package.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth poppler-utils fonts-dejavu-core
  desktop-file-utils appstream shared-mime-info dpkg-dev file binutils
)

case "${1:-all}" in
  program) packages=("${program_packages[@]}") ;;
  all) packages=("${program_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [program|all]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Please run as root or install sudo." >&2; exit 1; }
  sudo="sudo"
fi

echo "==> Corvanta needs ${#missing[@]} Debian packages that are not installed:"
echo "    ${missing[*]}"
echo "    On a fresh machine apt downloads about 270 MB with their dependencies (about 235 MB"
echo "    for the program alone) and takes a few minutes; its progress follows."
echo "==> Reading the package lists (apt-get update)"
$sudo apt-get update
export DEBIAN_FRONTEND=noninteractive
# apt's summary: how much it downloads and how much room it takes.
LC_ALL=C $sudo apt-get install --assume-no "${missing[@]}" 2>/dev/null |
  grep -E '^(Need to get|After this operation)' | sed 's/^/    /' || true
echo "==> Downloading and installing"
$sudo apt-get install -y "${missing[@]}"
echo "==> The packages are installed"
