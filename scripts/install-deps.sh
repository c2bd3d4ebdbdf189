#!/usr/bin/env bash
# Installs every Debian package the build and the tests need.
# apt-get update runs only when something is missing, so a second run takes seconds.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  libwxgtk3.2-dev libgtk-3-dev
  libboost-all-dev
  zlib1g-dev libminizip-dev liblzma-dev libxxhash-dev
  libagg-dev libfreetype-dev libfontconfig-dev
  libcurl4-openssl-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core libx11-dev libxtst-dev
  xz-utils openssl zip unzip python3
  libxml2-utils libglib2.0-bin desktop-file-utils shared-mime-info gpsbabel
  libpugixml-dev rapidjson-dev units xclip rhash
  python3-canmatrix python3-numpy python3-scipy python3-cryptography
  libmuparser-dev libeigen3-dev
  libhowardhinnant-date-dev
  libftdi1-dev libusb-1.0-0-dev libudev-dev socat can-utils
  librsvg2-bin librsvg2-dev tango-icon-theme imagemagick
  openbox
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [[ $(id -u) -ne 0 ]]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
