#!/usr/bin/env bash
# Makes the Debian package: installs what building it needs (the program's packages,
# dpkg-dev and file), builds what it holds in build/ (or $CORVANTA_BUILD_DIR) — only
# what is missing after run.sh or the test command — and runs cpack there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${CORVANTA_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh" package || {
  status=$?
  [ $status -eq 3 ] && echo "    then run $0 again as $(id -un)."
  exit $status
}
"$root/scripts/build.sh" package
echo "==> Making the Debian package in $build"
rm -f "$build"/corvanta_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/corvanta_*.deb)
# What the package must hold; a build folder missing any of it makes a package that
# installs but is not the program.
contents=$(dpkg-deb --contents "$deb")
for path in usr/bin/corvanta usr/bin/corvanta-cli usr/share/man/man1/corvanta.1.gz \
            usr/share/man/man1/corvanta-cli.1.gz \
            usr/share/applications/example.corvanta.Corvanta.desktop; do
  if ! grep -q " \./$path\$" <<<"$contents"; then
    echo "The package $deb lacks /$path." >&2
    exit 1
  fi
done
sudo="sudo "
[ "$(id -u)" -eq 0 ] && sudo=""
echo "==> Made $deb"
echo "    Install it with its dependencies:"
echo "        ${sudo}apt-get install --no-install-recommends ${deb/#"$PWD/"/./}"
