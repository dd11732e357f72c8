#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan and UBSan) in build/fuzz and runs each for
# SECONDS (default 10) on a fresh copy of its seed corpus. Fails on any crash, leak, hang or
# sanitizer report; the input that caused it is kept in build/fuzz/artifacts/.
#   tools/fuzz.sh [SECONDS] [TARGET...]    targets: settings records layout puppet plist image script_parser journal api_request
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-10}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(settings records layout puppet plist image script_parser journal api_request)

"$root/tools/setup.sh"
build="$root/build/fuzz"
cmake -S "$root" --preset fuzz >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/%/_fuzz}"

mkdir -p "$build/artifacts"
failed=()
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  rm -rf "$corpus"
  mkdir -p "$corpus"
  cp "$root/tests/fuzz/corpus/$target/"* "$corpus/"
  log="$build/$target.log"
  status=0
  "$build/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$target-" "$corpus" >"$log" 2>&1 || status=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
  if [ "$status" -ne 0 ] || grep -qE "ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:" "$log"; then
    echo "fuzz $target: FAILED (exit $status), see $log"
    grep -E "ERROR:|runtime error:|SUMMARY:|Test unit written" "$log" | head -5 || true
    failed+=("$target")
  else
    echo "fuzz $target: ${runs:-?} runs in ${seconds} s, no crash, no sanitizer report"
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "fuzz: failed: ${failed[*]}"; exit 1; }
