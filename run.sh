#!/usr/bin/env bash
# Builds the player (installing what it needs) and starts it on a local demo
# stream that every channel of the list plays. `./run.sh --builtin` starts it
# on the catalogue's own servers instead; other arguments go to the player.
# Without a display it runs on a virtual one, plays a channel, saves
# screenshots and exits 0 when the picture played.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD
build=${LIVETV_BUILD_DIR:-$root/build}
scripts/setup.sh "$build" livetv
livetv=$build/livetv

if [ "${1:-}" = "--builtin" ]; then
  exec "$livetv" "$@"
fi

# The demo server, on a free port of 127.0.0.1.
free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 20000))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return; }
  done
}
port=$(free_port)
scripts/demo_server.sh "$livetv" "$build/demo" "$port" &
server=$!
children=("$server")
cleanup() { kill "${children[@]}" 2>/dev/null || true; wait 2>/dev/null || true; }
trap cleanup EXIT
for _ in $(seq 600); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  kill -0 "$server" 2>/dev/null || { echo "run.sh: the demo stream server did not start" >&2; exit 1; }
  sleep 0.2
done
servers=()
for letter in A B C D E F G H; do servers+=(--server "$letter=127.0.0.1:$port"); done
# The demo is the built-in catalogue on the demo server, not a remembered playlist.
[ $# -gt 0 ] || set -- --builtin

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "$livetv" "${servers[@]}" "$@"
  exit
fi

# No display: the same on a virtual one, with proof that a channel played.
shots=$build/screenshots
echo "run.sh: no display (DISPLAY and WAYLAND_DISPLAY are unset); playing a channel on a virtual display, screenshots in $shots"
mkdir -p "$shots"
display=:$((100 + RANDOM % 400))
while [ -e "/tmp/.X${display#:}-lock" ]; do display=:$((100 + RANDOM % 400)); done
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -dpi 96 >/dev/null 2>&1 &
children+=($!)
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY=$display
trace=$shots/trace.log
rm -f "$trace"
LIVETV_TRACE=$trace QT_QPA_PLATFORM=xcb "$livetv" "${servers[@]}" "$@" >"$shots/livetv.log" 2>&1 &
player=$!
children+=("$player")
shot() { ffmpeg -hide_banner -loglevel error -y -f x11grab -video_size 1024x768 -i "$DISPLAY" -frames:v 1 "$shots/$1"; }
for _ in $(seq 150); do  # until the channel list is on screen
  grep -q "page-drawn" "$trace" 2>/dev/null && break
  kill -0 "$player" 2>/dev/null || break
  sleep 0.2
done
xdotool mousemove 250 200; sleep 0.3; xdotool mousemove 251 201; sleep 0.3
shot list.png
xdotool click 1
played=no
for _ in $(seq 150); do
  grep -q "picture-shown" "$trace" 2>/dev/null && { played=yes; break; }
  kill -0 "$player" 2>/dev/null || break
  sleep 0.2
done
if [ "$played" = yes ]; then
  sleep 1
  for x in 500 504 508 512 516 520 524; do xdotool mousemove "$x" 400; sleep 0.15; done  # the toolbar slides in
  shot playing.png
  xdotool mousemove 1000 20; sleep 0.2; xdotool click 1  # the close button
  for _ in $(seq 50); do kill -0 "$player" 2>/dev/null || break; sleep 0.1; done
  echo "run.sh: the channel played; see $shots/list.png and $shots/playing.png"
  exit 0
fi
echo "run.sh: the channel did not play within 30 s; the player's trace is $trace, its output $shots/livetv.log" >&2
exit 1
