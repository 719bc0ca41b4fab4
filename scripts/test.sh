#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice: a normal build
# (build/) and one with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/).
#   scripts/test.sh [--quick]     --quick: the normal build only
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install_deps.sh"
jobs=$(nproc)

"$root/scripts/build.sh" build
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

if [ "${1:-}" != "--quick" ]; then
  "$root/scripts/build.sh" build-asan -DMIRL_SANITIZE=ON -DMIRL_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"
fi
