#!/bin/sh
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a bounded time, starting from
# the seed texts in bench/fuzz/*.seeds (one a line; \n, \r, \t and \0NNN
# escapes as printf's %b reads them) and from what earlier runs kept.
#
# usage: bench/fuzz.sh [SECONDS per target, default 60] [BUILD folder, default build-fuzz]
# An input that breaks a rule or crashes is kept as BUILD/crashes/<target>-crash-*;
# replay it with BUILD/<target> <file>.
set -eu
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$root/build-fuzz}
launcher=
if command -v ccache >/dev/null; then launcher=-DCMAKE_CXX_COMPILER_LAUNCHER=ccache; fi

cmake -S "$root/bench/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++-14 $launcher >/dev/null
cmake --build "$build" -j2 --target status_text_fuzzer channel_entry_fuzzer playlist_parser_fuzzer

status=0
for name in status_text channel_entry playlist_parser; do
  target=${name}_fuzzer
  corpus=$build/corpus/$name
  seeds=$build/seeds/$name
  mkdir -p "$corpus" "$seeds" "$build/crashes"
  # One seed file per line of the seed list.
  n=0
  while IFS= read -r line; do
    n=$((n + 1))
    printf '%b' "$line" >"$seeds/$n"
  done <"$root/bench/fuzz/$name.seeds"
  echo "== $target: $seconds s"
  QT_QPA_PLATFORM=offscreen "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/crashes/$target-" "$corpus" "$seeds" || status=$?
done
exit $status
