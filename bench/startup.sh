#!/usr/bin/env bash
# Start-up benchmark: time from exec to the first window content on screen,
# livetv (its channel page) against mpv --idle --force-window and the VLC Qt
# interface, under Xvfb at 1024x768 and 1920x1080; see startup.py for what is
# measured.
# Usage: bench/startup.sh [BUILD_DIR] [--runs N] [--hold SECONDS] [--sizes WxH,WxH]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$here/../build"
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then build="$1"; shift; fi
for tool in Xvfb mpv vlc python3; do
  command -v "$tool" >/dev/null || { echo "needs $tool (Debian: xvfb mpv vlc-bin vlc-plugin-qt python3)" >&2; exit 2; }
done
cmake --build "$build" --target livetv screen_changes >/dev/null
exec python3 -B "$here/startup.py" --livetv "$build/livetv" --screen-changes "$build/bench/screen_changes" "$@"
