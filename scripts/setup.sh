#!/usr/bin/env bash
# Installs what the build needs (Debian 12) and builds the program.
# Safe to run again: packages already present are skipped.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libsqlcipher-dev sqlcipher
          libsodium-dev libssl-dev qtkeychain-qt6-dev poppler-utils xvfb xauth
          fonts-dejavu-core fonts-liberation2 ccache libqpdf-dev qpdf
          openjdk-17-jre-headless libsaxonhe-java libxml2-utils
          libcurl4-openssl-dev python3-aiosmtpd openssl xdg-utils
          libqrencode-dev zbar-tools qt6-translations-l10n
          qt6-pdf-dev)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq "${missing[@]}"
fi

BUILD_DIR=${BUILD_DIR:-build}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
# BUILD_TARGET builds only that target (the program, for the demo run).
cmake --build "$BUILD_DIR" -j "$(nproc)" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
