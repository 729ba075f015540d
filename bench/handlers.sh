#!/usr/bin/env bash
# The window's handlers under Google Benchmark (Qt offscreen, 1920x1080 screen,
# scripted player): the layout pass, a pointer move over the channel list and a
# status timer tick, each alone and with the repaint it causes, then a table of
# the medians beside a 16.7 ms frame and the timer's 150 ms period. There are
# no peers to compare with: these are this window's own handlers.
# Usage: bench/handlers.sh [BUILD_DIR] [Google Benchmark options, e.g. --benchmark_filter=Hover]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$here/../build"
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then build="$1"; shift; fi
[ -e /usr/include/benchmark/benchmark.h ] || { echo "needs Google Benchmark (Debian: libbenchmark-dev)" >&2; exit 2; }
# Configured again, in case Google Benchmark came after the build folder was made.
cmake -S "$here/.." -B "$build" >/dev/null
cmake --build "$build" --target handlers_bench >/dev/null
echo "$(nproc) cores: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
exec "$build/bench/handlers_bench" "$@"
