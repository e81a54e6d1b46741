#!/usr/bin/env bash
# Installs the Debian packages the project needs, and only when one is missing.
set -euo pipefail
# The art, sounds and font come from wesnoth-1.16-data and fonts-wqy-microhei, turned into
# the game's images by tools/art/generate.py with python3-pil. Extra packages can be
# named on the command line (tools/play.sh adds the music).
PACKAGES=("$@"
  build-essential cmake ninja-build ccache pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  nlohmann-json3-dev libasio-dev libcurl4-openssl-dev libcpp-httplib-dev libsodium-dev libsqlite3-dev
  fonts-wqy-microhei
  wesnoth-1.16-data python3-pil
  libgtest-dev libgmock-dev libbenchmark-dev
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
