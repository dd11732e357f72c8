#!/usr/bin/env bash
# Builds the game as a web page into build/web/ with Emscripten, then with --serve [PORT]
# serves that folder on 127.0.0.1 (default port 8080) through lumo-server, with the online
# leaderboards beside it (their data in build/server-data/), or with --bench measures the
# page in headless Chromium (bench/web/page_bench.cjs).
#   tools/web.sh [--serve [PORT] | --bench]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
serve=0
bench=0
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --serve)
      serve=1
      if [ $# -gt 1 ] && [[ "$2" =~ ^[0-9]+$ ]]; then port="$2"; shift; fi ;;
    --bench) bench=1 ;;
    -h|--help) sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
  shift
done

"$root/tools/setup.sh"
# Emscripten's JavaScript optimizer needs Debian's acorn, which another node does not see.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# A cache of Emscripten's own libraries in the build tree: the system one may not be writable.
export EM_CACHE="$root/build/emscripten-cache"
if [ ! -d "$EM_CACHE" ]; then
  mkdir -p "$EM_CACHE"
  cp -r /usr/share/emscripten/cache/. "$EM_CACHE/"
fi

objects="$root/build/web-objects"
out="$root/build/web"
flags=(-fwasm-exceptions)
emcmake cmake -S "$root" -B "$objects" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DLUMO_TESTS=OFF -DLUMO_BENCH=OFF \
  -DLUMO_DESKTOP=OFF -DLUMO_WERROR=ON -DCMAKE_CXX_FLAGS="${flags[*]}" -DCMAKE_EXE_LINKER_FLAGS="${flags[*]}" \
  -DCMAKE_RUNTIME_OUTPUT_DIRECTORY="$out" >/dev/null
cmake --build "$objects" -j "$(nproc)" --target lumo_web

# DejaVu Sans as the page's web font, cut down to the Latin letters and the punctuation the
# game writes (the whole face would weigh more than the game).
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
if [ ! -s "$out/lumo-sans.woff2" ] || [ "$font" -nt "$out/lumo-sans.woff2" ]; then
  pyftsubset "$font" --unicodes="U+0020-007E,U+00A0-00FF,U+2010-2027,U+2030-203A,U+20AC,U+2190-2193,U+2212" \
    --flavor=woff2 --output-file="$out/lumo-sans.woff2"
fi
# The offline copy is named after the build, so a new build replaces it.
stamp="$(cd "$out" && cat lumo.js lumo.wasm lumo.data lumo-*.js index.html manifest.webmanifest lumo-sans.woff2 |
  sha256sum | cut -c1-16)"
sed "s/@BUILD@/$stamp/" "$root/host/web/page/sw.js" >"$out/sw.js"

if [ "$bench" = 1 ]; then
  exec node "$root/bench/web/page_bench.cjs"
fi
if [ "$serve" = 1 ]; then
  native="$root/build/release"
  cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$native" -j "$(nproc)" --target lumo-server
  as_user=()
  # The server will not run as root: as root it becomes nobody, who must read the page.
  [ "$(id -u)" -eq 0 ] && as_user=(--user nobody)
  echo "Serving $out with its leaderboards on http://127.0.0.1:$port/ (Ctrl-C stops)"
  exec "$native/server/lumo-server" --data "$root/build/server-data" --web "$out" --port "$port" "${as_user[@]}"
fi
