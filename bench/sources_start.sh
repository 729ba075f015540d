#!/usr/bin/env bash
# A channel of several sources whose first is dead, clicked: the real player
# under Xvfb on a 5 000-entry playlist; see sources_start.py for what it measures.
# Usage: bench/sources_start.sh [BUILD_DIR] [--starts N] [--size WxH]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$here/../build"
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then build="$1"; shift; fi
for tool in Xvfb xdotool cvlc ffmpeg python3; do
  command -v "$tool" >/dev/null || { echo "needs $tool (Debian: xvfb xdotool vlc-bin vlc-plugin-base ffmpeg python3)" >&2; exit 2; }
done
cmake --build "$build" --target livetv >/dev/null
exec python3 -B "$here/sources_start.py" --livetv "$build/livetv" --media "$build/test-media" "$@"
