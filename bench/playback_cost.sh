#!/usr/bin/env bash
# Playback cost: livetv, mpv --vo=x11 and cvlc play the same HD H.264 HLS
# streams (720p25, 1080p25, 1080p50) and the MMS test clip full screen, one
# after the other, on a 1920x1080 and a 1280x720 screen; CPU seconds, peak
# memory and frames dropped or late for each; what livetv's memory goes to;
# memory over 200 channel starts. See playback_cost.py.
# Usage: bench/playback_cost.sh [BUILD_DIR] [--seconds S] [--runs N] [--sizes WxH,WxH] [--streams a,b]
#        [--players livetv,mpv,cvlc] [--starts N] [--no-parts]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$here/../build"
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then build="$1"; shift; fi
for tool in Xvfb cvlc mpv ffmpeg xdotool python3; do
  command -v "$tool" >/dev/null || { echo "needs $tool (Debian: xvfb vlc-bin vlc-plugin-base vlc-plugin-video-output mpv ffmpeg xdotool python3)" >&2; exit 2; }
done
cmake --build "$build" --target livetv >/dev/null

media="$build/test-media"
mkdir -p "$media"
# The MMS clip of the channel-switch benchmark.
clip="$media/clip.asf"
if [ ! -s "$clip" ]; then
  ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc=size=320x240:rate=25,noise=alls=12:allf=t" \
    -f lavfi -i sine=frequency=440:sample_rate=44100 -t 600 -c:v wmv2 -b:v 336k -maxrate 336k -bufsize 336k \
    -g 50 -c:a wmav2 -b:a 64k -ac 2 -ar 44100 -f asf "$clip.part"
  mv "$clip.part" "$clip"
fi
chmod o+rx "$media" && chmod o+r "$clip"

# The HD streams, encoded once per build tree as 2 s segments (a key frame at
# each start, AAC sound) that the benchmark serves as a live window. Noise on
# every frame keeps the decoder as busy as broadcast pictures do (ffmpeg
# decodes the 1080p50 one at about 300 frames a second on two cores) and
# changes every frame everywhere, so that a screen read sees each one.
for stream in 720p25:1280x720:25:3M 1080p25:1920x1080:25:5M 1080p50:1920x1080:50:5M; do
  IFS=: read -r name size rate bits <<<"$stream"
  folder="$media/hd-$name"
  [ -s "$folder/index.m3u8" ] && continue
  echo "Encoding the $name stream (once, a minute or two)…" >&2
  rm -rf "$folder.part" && mkdir -p "$folder.part"
  nice -n 10 ffmpeg -nostdin -loglevel error -f lavfi -i "testsrc2=size=$size:rate=$rate,noise=alls=8:allf=t" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000" -t 60 \
    -c:v libx264 -preset veryfast -b:v "$bits" -maxrate "$bits" -bufsize 10M -g $((rate * 2)) \
    -keyint_min $((rate * 2)) -sc_threshold 0 -pix_fmt yuv420p -c:a aac -b:a 128k -ac 2 \
    -f hls -hls_time 2 -hls_list_size 0 -hls_playlist_type vod -hls_segment_filename "$folder.part/seg%03d.ts" \
    "$folder.part/index.m3u8"
  rm -rf "$folder" && mv "$folder.part" "$folder"
done
exec python3 -B "$here/playback_cost.py" --livetv "$build/livetv" --clip "$clip" --media "$media" "$@"
