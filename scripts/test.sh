#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite three times, with warnings
# as errors: the normal build (build/), the Release build that users make (build-release/), and
# one with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/).
#   scripts/test.sh [--quick]     --quick: the normal build only
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install_deps.sh"
jobs=$(nproc)

"$root/scripts/build.sh" build -DMIRL_WERROR=ON
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

if [ "${1:-}" != "--quick" ]; then
  "$root/scripts/build.sh" build-release -DCMAKE_BUILD_TYPE=Release -DMIRL_WERROR=ON -DMIRL_BENCH=OFF
  ctest --test-dir "$root/build-release" --output-on-failure -j "$jobs"

  "$root/scripts/build.sh" build-asan -DMIRL_SANITIZE=ON -DMIRL_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug -DMIRL_WERROR=ON
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"
fi
