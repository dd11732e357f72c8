#!/usr/bin/env bash
# Sets up, builds and runs every test, warnings as errors. The plain build is GCC at Release's
# optimisation; LUMO_SANITIZE=1 builds with clang, ASan and UBSan instead, so the two runs
# cover both compilers.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh"

# The configurations are CMakePresets.json's.
if [ "${LUMO_SANITIZE:-0}" = 1 ]; then
  preset=sanitize-clang
else
  # The play script shares this build; the preset switches the tests and benchmarks back on.
  preset=release
fi
build="$root/build/$preset"
jobs="$(nproc)"
cmake -S "$root" --preset "$preset" >/dev/null
cmake --build "$build" -j "$jobs"
# Tests that need a display run headless.
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
