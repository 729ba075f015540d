#!/usr/bin/env bash
# Opening a 20 000-entry playlist: livetv's first page on screen and its
# --channels listing, beside mpv and VLC loading the same list; see
# playlist_open.py for what is measured.
# Usage: bench/playlist_open.sh [BUILD_DIR] [--runs N] [--size WxH]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$here/../build"
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then build="$1"; shift; fi
for tool in Xvfb python3; do
  command -v "$tool" >/dev/null || { echo "needs $tool (Debian: xvfb python3; mpv and vlc-bin for the peers)" >&2; exit 2; }
done
cmake --build "$build" --target livetv screen_changes >/dev/null
exec python3 -B "$here/playlist_open.py" --livetv "$build/livetv" --screen-changes "$build/bench/screen_changes" "$@"
