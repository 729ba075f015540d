#!/usr/bin/env bash
# Installs what the player and its tests need (Debian 12) and builds them.
# Usage: scripts/setup.sh BUILD_DIR TARGET [extra cmake arguments]
# (TARGET "all" builds the tests too.)
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  g++ cmake ninja-build pkg-config ccache clang-format git
  qt6-base-dev libmpv-dev libx11-dev libxss-dev libxfixes-dev libgtest-dev libicu-dev zlib1g-dev liblzma-dev
  fonts-wqy-zenhei fonts-noto-color-emoji
  # tests: virtual display, pointer and keys, stream servers (MMS; HLS and HTTP) and clips, session bus
  xvfb xdotool vlc-bin vlc-plugin-base ffmpeg python3 dbus dpkg-dev
  # package checks: Debian's checker, menu entry, AppStream data, manual page
  lintian desktop-file-utils appstream man-db groff-base
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build="$1" target="$2"; shift 2
# Paths relative to the tree, so that a fresh clone elsewhere reuses what ccache
# compiled before.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
log=$(mktemp)
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@" > "$log" 2>&1 || { cat "$log"; exit 1; }
rm -f "$log"
cmake --build "$build" --target "$target" -j"$(nproc)"
