#!/usr/bin/env bash
# Builds the installable Debian packages (Release, no tests) into build/package/ and prints their
# paths: the game (lumo) and its score server (lumo-server), two packages of one build.
#   sudo apt-get install ./build/package/lumo_*.deb
#   sudo apt-get install ./build/package/lumo-server_*.deb && sudo systemctl enable --now lumo-server
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh" --package
build="$root/build/package"
cmake -S "$root" --preset package >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/lumo_*.deb "$build"/lumo-server_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/lumo_*.deb "$build"/lumo-server_*.deb
