#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the tools need, when missing (the web
# build's npm packages come with `make web`, from web/package-lock.json).
set -euo pipefail
PACKAGES=(
  cmake make g++ pkg-config clang
  libsdl2-dev libasound2-dev libx11-dev libpng-dev libadplug-dev libbinio-dev libfribidi-dev zlib1g-dev libcli11-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  hspell xvfb xauth xdotool x11-apps imagemagick openbox wmctrl
  espeak-ng sox time
  tesseract-ocr tesseract-ocr-heb fonts-dejavu-core culmus libmagickcore-6.q16-6-extra
  desktop-file-utils appstream dpkg-dev groff-base lintian x11-utils
  emscripten node-acorn nodejs chromium libfftw3-dev
)
missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# npm comes with Node.js from some sources; Debian packages it apart.
command -v npm >/dev/null || missing+=(npm)
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
