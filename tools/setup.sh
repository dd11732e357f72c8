#!/usr/bin/env bash
# Installs the Debian packages the build needs. As root it installs what is missing;
# otherwise it names the missing packages and, on a terminal with sudo, offers to install
# them through sudo; failing that it stops.
set -euo pipefail

packages=(
  cmake g++ make pkg-config dpkg-dev file
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev librapidxml-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev fonts-dejavu-core
  openjdk-17-jdk-headless
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

export DEBIAN_FRONTEND=noninteractive
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
  exit 0
fi
echo "Missing Debian packages: ${missing[*]}" >&2
if [ -t 0 ] && command -v sudo >/dev/null 2>&1; then
  echo "Installing them with sudo:" >&2
  sudo apt-get update -q
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  exit 0
fi
echo "Install them as root with: apt-get install -y ${missing[*]}" >&2
exit 1
