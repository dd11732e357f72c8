#!/usr/bin/env bash
# Installs the Debian packages the build needs. As root it installs what is missing;
# otherwise it names the missing packages and, on a terminal with sudo, offers to install
# them through sudo; failing that it stops. Then it puts npm's packages for the web page
# (playwright-core, Lighthouse, axe-core, terser) into build/npm.
#   tools/setup.sh          everything: tests, sanitizers, fuzzing, the web page, the score server
#   tools/setup.sh --play   only what building the desktop game and its package needs
set -euo pipefail

packages=(
  cmake g++ make pkg-config dpkg-dev file
  nlohmann-json3-dev librapidxml-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev fonts-dejavu-core
  openjdk-17-jdk-headless
)
everything=1
[ "${1:-}" = "--play" ] && everything=0
if [ "$everything" = 1 ]; then
  packages+=(
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    emscripten chromium fonttools python3-brotli
    python3-pil
    lintian appstream desktop-file-utils
    libcpp-httplib-dev libsqlite3-dev sqlite3 libpqxx-dev postgresql
  )
  # The browser tests drive Chromium with npm's playwright-core; another node may bring its own npm.
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# Another install (a second checkout's set-up, the system's own updates) may hold dpkg's lock: wait for it.
apt_wait=(-o DPkg::Lock::Timeout=900)
install_debian() {
  [ ${#missing[@]} -eq 0 ] && return 0
  export DEBIAN_FRONTEND=noninteractive
  if [ "$(id -u)" -eq 0 ]; then
    apt-get "${apt_wait[@]}" update -q
    apt-get "${apt_wait[@]}" install -y -q --no-install-recommends "${missing[@]}"
    return 0
  fi
  echo "Missing Debian packages: ${missing[*]}" >&2
  if [ -t 0 ] && command -v sudo >/dev/null 2>&1; then
    echo "Installing them with sudo:" >&2
    sudo apt-get "${apt_wait[@]}" update -q
    sudo DEBIAN_FRONTEND=noninteractive apt-get "${apt_wait[@]}" install -y -q --no-install-recommends "${missing[@]}"
    return 0
  fi
  echo "Install them as root with: apt-get install -y ${missing[*]}" >&2
  return 1
}
install_debian
[ "$everything" = 1 ] || exit 0

# npm's packages for the web page, in the build tree: playwright-core only (it downloads no
# browser; the tests point it at Debian's chromium), Lighthouse and axe-core for the browser
# tests, terser to minify the page's scripts. One install for all: npm drops what it was not
# asked for.
root="$(cd "$(dirname "$0")/.." && pwd)"
npm_packages=(playwright-core@1.61.0 lighthouse@12.2.3 axe-core@4.14.1 terser@5.36.0)
npm_prefix="$root/build/npm"
npm_missing=0
for package in "${npm_packages[@]}"; do
  name="${package%@*}"
  version="${package##*@}"
  if [ "$(cat "$npm_prefix/node_modules/$name/package.json" 2>/dev/null |
          sed -n 's/^ *"version": "\(.*\)",\{0,1\}$/\1/p' | head -1)" != "$version" ]; then
    npm_missing=1
  fi
done
if [ "$npm_missing" = 1 ]; then
  mkdir -p "$npm_prefix"
  npm install --prefix "$npm_prefix" --no-audit --no-fund --no-save --loglevel=error "${npm_packages[@]}" >&2
fi
