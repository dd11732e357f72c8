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
# The build writes into a staging folder; tools/web_pack.cjs makes the served build/web from it.
stage="$objects/stage"
out="$root/build/web"
# The art of res/ in lossless WebP (a third fewer bytes), made by the asset tools.
/usr/bin/python3 "$root/tools/assets/web_art.py" "$objects/res"
# The web preset: -Os, the smallest module (the page is downloaded, and the game's frames are
# cheap either way), into $stage, with the art of $objects/res.
emcmake cmake -S "$root" --preset web >/dev/null
# The page's files are copied again on every build: one that went from host/web/page/ goes here too.
if [ -d "$stage" ]; then
  find "$stage" -maxdepth 1 -type f ! -name lumo.js ! -name lumo.wasm ! -name lumo.data ! -name lumo-sans.woff2 -delete
fi
cmake --build "$objects" -j "$(nproc)" --target lumo_web lumo_web_page

# DejaVu Sans as the page's web font, cut down to the Latin letters and the punctuation the
# game writes (the whole face would weigh more than the game).
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
if [ ! -s "$stage/lumo-sans.woff2" ] || [ "$font" -nt "$stage/lumo-sans.woff2" ]; then
  pyftsubset "$font" --unicodes="U+0020-007E,U+00A0-00FF,U+2010-2027,U+2030-203A,U+20AC,U+2190-2193,U+2212" \
    --flavor=woff2 --output-file="$stage/lumo-sans.woff2" 2>/dev/null
fi
# Minified scripts, content-named files, compressed siblings, the offline worker's list and
# the build's fingerprint (build/web/build.txt), from whatever the build left in the stage.
node "$root/tools/web_pack.cjs" "$stage" "$out"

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
