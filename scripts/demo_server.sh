#!/usr/bin/env bash
# Serves a demo clip over MMS-over-HTTP on 127.0.0.1:PORT at the path of every
# channel in the catalogue, until killed. The clip is made once and cached.
# Usage: scripts/demo_server.sh LIVETV_EXECUTABLE CACHE_DIR PORT
set -euo pipefail
livetv="$1" cache="$2" port="$3"
mkdir -p "$cache"
clip="$cache/demo.asf"
font=/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc

if [ ! -s "$clip" ]; then
  echo "Making the demo clip (once, about a minute)…" >&2
  # A moving test pattern with a caption and a running clock, in the broadcast
  # style of the catalogue's streams: ASF, WMV2 and WMA2, a key frame every 2 s.
  ffmpeg -hide_banner -loglevel error -y \
    -f lavfi -i "testsrc2=size=640x360:rate=25" -f lavfi -i "sine=frequency=440:sample_rate=44100" -t 600 \
    -vf "drawbox=x=0:y=290:w=640:h=70:color=black@0.6:t=fill,\
drawtext=fontfile=$font:text='直播电视 · 演示频道':fontcolor=white:fontsize=30:x=24:y=305,\
drawtext=fontfile=$font:text='%{pts\:hms}':fontcolor=0x70A80C:fontsize=26:x=w-tw-24:y=308" \
    -c:v wmv2 -b:v 600k -maxrate 600k -bufsize 600k -g 50 -c:a wmav2 -b:a 64k -ac 2 -ar 44100 \
    -f asf "$clip.part"
  mv "$clip.part" "$clip"
fi
chmod o+rx "$cache" && chmod o+r "$clip"

# One output per channel path, all on one port.
outputs=""
while IFS=$'\t' read -r _ _ address; do
  path="/${address#mms://*/}"
  outputs+="${outputs:+,}dst=std{access=mmsh,mux=asfh,dst=127.0.0.1:$port$path}"
done < <("$livetv" --builtin --channels)

# VLC will not run as root; it runs as nobody with a home of its own.
home=$(mktemp -d)
chmod 777 "$home"
as=()
[ "$(id -u)" -ne 0 ] || as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
trap 'rm -rf "$home"' EXIT
HOME="$home" "${as[@]}" cvlc --quiet --no-audio --no-video --loop "$clip" --sout "#duplicate{$outputs}" 2>/dev/null &
vlc=$!
trap 'kill $vlc 2>/dev/null; wait $vlc 2>/dev/null; rm -rf "$home"' EXIT TERM INT
wait $vlc
