#!/usr/bin/env bash
# Sets up, builds and runs every test, warnings as errors. The plain build is GCC at Release's
# optimisation; LUMO_SANITIZE=1 builds with clang, ASan and UBSan instead, so the two runs
# cover both compilers.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh"

if [ "${LUMO_SANITIZE:-0}" = 1 ]; then
  build="$root/build/sanitize-clang"
  flags=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DLUMO_SANITIZE=ON -DLUMO_TESTS=ON
         -DLUMO_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
else
  build="$root/build/release"
  # The play script shares this build; switch the tests and benchmarks back on.
  flags=(-DCMAKE_BUILD_TYPE=Release -DLUMO_TESTS=ON -DLUMO_BENCH=ON)
fi
flags+=(-DLUMO_WERROR=ON)
jobs="$(nproc)"
cmake -S "$root" -B "$build" "${flags[@]}" >/dev/null
cmake --build "$build" -j "$jobs"
# Tests that need a display run headless.
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
