#!/usr/bin/env bash
# Channel-key benchmark: livetv's Down/Up keys against mpv's and VLC's own
# next/previous playlist entry on four local MMS-over-HTTP channels under
# Xvfb; see channel_keys.py for what it measures.
# Usage: bench/channel_keys.sh [BUILD_DIR] [--rounds N] [--size WxH]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$here/../build"
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then build="$1"; shift; fi
for tool in Xvfb xdotool cvlc mpv ffmpeg python3; do
  command -v "$tool" >/dev/null || { echo "needs $tool (Debian: xvfb xdotool vlc-bin vlc-plugin-base vlc-plugin-video-output mpv ffmpeg python3)" >&2; exit 2; }
done
cmake --build "$build" --target livetv >/dev/null
exec python3 -B "$here/channel_keys.py" --livetv "$build/livetv" --media "$build/test-media" "$@"
