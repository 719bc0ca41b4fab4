#!/usr/bin/env bash
# Installs what is missing, then, with warnings as errors, builds and runs the whole test suite
# twice: the normal build (build/) and one with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/); in between it builds the programs as users do, optimised (build-release/), and
# checks that each starts.
#   scripts/test.sh [--quick]     --quick: the normal build only
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install_deps.sh"
jobs=$(nproc)

"$root/scripts/build.sh" build -DMIRL_WERROR=ON
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

if [ "${1:-}" != "--quick" ]; then
  "$root/scripts/build.sh" build-release -DCMAKE_BUILD_TYPE=Release -DMIRL_WERROR=ON -DMIRL_BENCH=OFF -DMIRL_TESTS=OFF
  for program in mirl_player mirl_drill mirl_replay mirl_report practice_server mirl_coach; do
    "$root/build-release/bin/$program" --help >/dev/null 2>&1 || { echo "$program (Release) does not start"; exit 1; }
  done

  "$root/scripts/build.sh" build-asan -DMIRL_SANITIZE=ON -DMIRL_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug -DMIRL_WERROR=ON
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"
fi
