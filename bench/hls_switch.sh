#!/usr/bin/env bash
# Instant change for HLS: this player's engine, mpv and cvlc on a live HLS
# stream, on loopback and in network namespaces with netem (needs root for
# those); see hls_switch.py for what it measures.
# Usage: bench/hls_switch.sh [BUILD_DIR] [--starts N] [--size WxH] [--networks loopback,netem] [--skip-peers]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$here/../build"
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then build="$1"; shift; fi
for tool in Xvfb cvlc mpv ffmpeg curl ip tc python3; do
  command -v "$tool" >/dev/null || { echo "needs $tool (Debian: xvfb vlc-bin vlc-plugin-base vlc-plugin-video-output mpv ffmpeg curl iproute2 python3)" >&2; exit 2; }
done
cmake --build "$build" --target engine_play media_server >/dev/null
exec python3 "$here/hls_switch.py" --engine-play "$build/bench/engine_play" --media-server "$build/bench/media_server" "$@"
