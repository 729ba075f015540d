#!/usr/bin/env bash
# Builds the player (installing what it needs) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh build -DLIVETV_TESTS=OFF
exec build/livetv "$@"
