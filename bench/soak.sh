#!/usr/bin/env bash
# Playback soak: livetv plays a local stream for 10 minutes (or --minutes N)
# under Xvfb beside mpv on the same stream; resident memory and CPU seconds
# every minute, and whether memory grew after the warm-up. See soak.py.
# Usage: bench/soak.sh [BUILD_DIR] [--minutes N] [--size WxH] [--threshold MB] [--no-mpv]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$here/../build"
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then build="$1"; shift; fi
for tool in Xvfb cvlc mpv ffmpeg xdotool python3; do
  command -v "$tool" >/dev/null || { echo "needs $tool (Debian: xvfb vlc-bin vlc-plugin-base mpv ffmpeg xdotool python3)" >&2; exit 2; }
done
cmake --build "$build" --target livetv >/dev/null

# The test stream's clip (the channel-switch benchmark's), 25 minutes long:
# VLC drops its clients when a clip loops, so the clip outlasts the soak.
seconds=1500
media="$build/test-media"
clip="$media/soak.asf"
if [ ! -s "$clip" ]; then
  echo "Making the soak clip (once, about two minutes)…" >&2
  mkdir -p "$media"
  ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc=size=320x240:rate=25,noise=alls=12:allf=t" \
    -f lavfi -i sine=frequency=440:sample_rate=44100 -t "$seconds" -c:v wmv2 -b:v 336k -maxrate 336k -bufsize 336k \
    -g 50 -c:a wmav2 -b:a 64k -ac 2 -ar 44100 -f asf "$clip.part"
  mv "$clip.part" "$clip"
fi
chmod o+rx "$media" && chmod o+r "$clip"
exec python3 -B "$here/soak.py" --livetv "$build/livetv" --clip "$clip" --clip-seconds "$seconds" "$@"
