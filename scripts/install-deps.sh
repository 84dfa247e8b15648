#!/usr/bin/env bash
# Installs the Debian packages Corvanta needs.
#   install-deps.sh           what building, running and testing need (the test command)
#   install-deps.sh program   only what building and running the program need (run.sh)
#   install-deps.sh package   the program's and what making its Debian package needs
# Says nothing when everything is there; otherwise names what is missing, runs
# apt-get update, gives apt's own download and disk figures, and shows apt's progress
# while it downloads and installs.
# A user without sudo is told what to run as root and gets exit status 3.
set -euo pipefail
script="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"

program_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools
  libpugixml-dev libssl-dev libcairo2-dev coinor-libclp-dev coinor-libcbc-dev
)
# cpack's Debian generator: dpkg-shlibdeps works out the dependencies, file tells it the
# binaries, objcopy and strip clean them.
package_packages=(dpkg-dev file binutils)
# The tests and benchmarks, the window tests' display, the PDF checks and the checks of
# the desktop files and the package.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth poppler-utils fonts-dejavu-core
  desktop-file-utils appstream shared-mime-info
)

what="${1:-all}"
case "$what" in
  program) packages=("${program_packages[@]}") ;;
  package) packages=("${program_packages[@]}" "${package_packages[@]}") ;;
  all) packages=("${program_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [program|package|all]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "==> Corvanta needs ${#missing[@]} Debian packages that are not installed:"
echo "    ${missing[*]}"

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    command=$(printf '%q' "$script")
    [ "$what" = all ] || command+=" $what"
    echo "    Installing them needs root, and sudo is not installed. As root, run either"
    echo "        apt-get update && apt-get install ${missing[*]}"
    echo "    or this script, which says how much apt downloads first:"
    echo "        su -c '$command'"
    exit 3
  fi
  sudo=(sudo)
fi

echo "==> Reading the package lists (apt-get update)"
"${sudo[@]}" apt-get update
# C locale: the summary lines below are picked out by their English words.
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive LC_ALL=C apt-get)
summary='^(Need to get|After this operation)'
# apt's figures for these packages with their dependencies, said once before it starts.
"${apt[@]}" install --assume-no "${missing[@]}" 2>/dev/null | grep -E "$summary" |
  sed 's/^/    /' || true
echo "==> Downloading and installing"
"${apt[@]}" install -y "${missing[@]}" | sed -u -E "/$summary/d"
echo "==> The packages are installed"
