#!/usr/bin/env bash
# Builds the installable Debian package (Release, no tests) into build/package/ and prints its path.
#   sudo apt-get install ./build/package/lumo_*.deb
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh" --play
build="$root/build/package"
cmake -S "$root" --preset package >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/lumo_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/lumo_*.deb
