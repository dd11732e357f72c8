#!/usr/bin/env bash
# Sets up, builds and starts the game in a window. Arguments go to lumo (try --frame 1080x2340).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh" --play
build="$root/build/release"
cmake -S "$root" --preset play >/dev/null
cmake --build "$build" -j "$(nproc)" --target lumo
exec "$build/host/desktop/lumo" "$@"
