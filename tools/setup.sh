#!/usr/bin/env bash
# Installs the Debian packages the build needs. As root it installs what is missing;
# otherwise it names the missing packages and, on a terminal with sudo, offers to install
# them through sudo; failing that it stops. Then it puts npm's playwright-core, puppeteer-core
# and selenium-webdriver (for the browser tests), Lighthouse, axe-core and terser into build/npm.
#   tools/setup.sh          everything: tests, sanitizers, fuzzing, the web page, the score server
#   tools/setup.sh --play   only what building the desktop game and its package needs
#   tools/setup.sh --package  that and the score server's libraries, for both packages (tools/package.sh)
set -euo pipefail

packages=(
  cmake g++ make pkg-config dpkg-dev file
  nlohmann-json3-dev librapidxml-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev fonts-dejavu-core
  openjdk-17-jdk-headless
)
everything=1
[ "${1:-}" = "--play" ] && everything=0
if [ "${1:-}" = "--package" ]; then
  everything=0
  packages+=(libcpp-httplib-dev libsqlite3-dev libpqxx-dev)
fi
if [ "$everything" = 1 ]; then
  packages+=(
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    emscripten chromium fonttools python3-brotli
    python3-pil
    firefox-esr webkit2gtk-driver libwebkit2gtk-4.1-0 xvfb xauth
    lintian appstream desktop-file-utils
    libcpp-httplib-dev libsqlite3-dev sqlite3 libpqxx-dev postgresql
  )
  # The browser tests drive their browsers with npm's drivers; another node may bring its own npm.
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

# The browsers' drivers only (none downloads a browser), in the build tree: the tests point
# playwright-core at Debian's chromium, puppeteer-core at firefox-esr (WebDriver BiDi) and
# selenium-webdriver at WebKitWebDriver; Lighthouse and axe-core judge the page, terser
# minifies its scripts.
root="$(cd "$(dirname "$0")/.." && pwd)"
npm_prefix="$root/build/npm"
wanted=(playwright-core@1.61.0 puppeteer-core@25.16.0 selenium-webdriver@4.49.0 lighthouse@12.2.3 axe-core@4.14.1
  terser@5.36.0)
installed_version() {
  sed -n 's/^ *"version": "\(.*\)",/\1/p' "$npm_prefix/node_modules/$1/package.json" 2>/dev/null
}
outdated=()
for w in "${wanted[@]}"; do
  [ "$(installed_version "${w%@*}")" = "${w##*@}" ] || outdated+=("$w")
done
if [ ${#outdated[@]} -gt 0 ]; then
  mkdir -p "$npm_prefix"
  # --no-save keeps npm from pruning the drivers already there.
  PUPPETEER_SKIP_DOWNLOAD=1 npm install --prefix "$npm_prefix" --no-audit --no-fund --no-save --loglevel=error \
    "${wanted[@]}" >&2
fi
