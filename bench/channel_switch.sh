#!/usr/bin/env bash
# Channel-start benchmark: this player's engine, mpv and cvlc on a local
# MMS-over-HTTP stream under Xvfb; see channel_switch.py for what it measures.
# Usage: bench/channel_switch.sh [BUILD_DIR] [--starts N] [--seconds S] [--size WxH] [--dwells 0.5,1,3] [--skip-peers]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$here/../build"
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then build="$1"; shift; fi
for tool in Xvfb cvlc mpv ffmpeg python3; do
  command -v "$tool" >/dev/null || { echo "needs $tool (Debian: xvfb vlc-bin vlc-plugin-base vlc-plugin-video-output mpv ffmpeg python3)" >&2; exit 2; }
done
cmake --build "$build" --target engine_play >/dev/null

# The same clip the end-to-end tests use, made once per build tree.
media="$build/test-media"
clip="$media/clip.asf"
if [ ! -s "$clip" ]; then
  mkdir -p "$media"
  ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc=size=320x240:rate=25,noise=alls=12:allf=t" \
    -f lavfi -i sine=frequency=440:sample_rate=44100 -t 600 -c:v wmv2 -b:v 336k -maxrate 336k -bufsize 336k \
    -g 50 -c:a wmav2 -b:a 64k -ac 2 -ar 44100 -f asf "$clip.part"
  mv "$clip.part" "$clip"
fi
chmod o+rx "$media" && chmod o+r "$clip"
exec python3 "$here/channel_switch.py" --engine-play "$build/bench/engine_play" --clip "$clip" "$@"
