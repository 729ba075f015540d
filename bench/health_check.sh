#!/usr/bin/env bash
# The background channel check (bench/health_check.cpp): once on loopback,
# once as over a network of 40 ms each way and 20 Mbit/s -- in a network
# namespace of its own whose loopback is held to that rate (tc tbf; needs
# root), the server reached through the delaying relay (this kernel may lack
# netem, and the relay needs none).
# Usage: bench/health_check.sh [BUILD_DIR] [health_check options]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$here/../build"
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then build="$1"; shift; fi
for tool in ip tc python3; do
  command -v "$tool" >/dev/null || { echo "needs $tool (Debian: iproute2 python3)" >&2; exit 2; }
done
cmake --build "$build" --target health_check >/dev/null

echo "== loopback"
"$build/bench/health_check" "$@"

echo "== 40 ms each way, 20 Mbit/s"
space="livetv-health-$$"
ip netns add "$space"
trap 'ip netns del "$space"' EXIT
# Packets of an Ethernet link: tbf lets none larger than its bucket through.
ip -n "$space" link set lo mtu 1500
ip -n "$space" link set lo up
ip netns exec "$space" tc qdisc add dev lo root tbf rate 20mbit burst 32kbit latency 400ms
ip netns exec "$space" "$build/bench/health_check" --delay-ms 40 "$@"
