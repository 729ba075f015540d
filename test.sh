#!/usr/bin/env bash
# Builds everything (installing what it needs) and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh build-tests
cd build-tests
ctest --output-on-failure --timeout 600 -j2
