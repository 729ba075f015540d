#!/usr/bin/env bash
# Builds everything (installing what it needs) and runs the whole test suite,
# then once more with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD

scripts/setup.sh build-tests all
(cd build-tests && ctest --output-on-failure --timeout 600 -j2)

scripts/setup.sh build-asan all -DLIVETV_SANITIZE=ON
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp
(cd build-asan && ctest --output-on-failure --timeout 900 -j2)
