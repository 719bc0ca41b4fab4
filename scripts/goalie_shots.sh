#!/usr/bin/env bash
# The goalkeeper's table of shots on the practice field, with noise: from 10, 16, 20 and 25 m, central
# and 35 degrees to the side, aimed inside the near and the far post, at 2.2 and 2.7 m per cycle,
# each over SEEDS seeds (default 4); prints per scene how many were caught, kept out and scored.
#   scripts/goalie_shots.sh [SEEDS] [across]   (build first: ninja -C build test_goalkeeper_drill)
# With "across" the goalkeeper starts in its stance across the ball's line instead of facing it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${2:-}" = across ]; then export MIRL_GOALIE_SHOT_ACROSS=1; fi
MIRL_GOALIE_SHOT_TABLE=1 MIRL_GOALIE_SHOT_SEEDS=${1:-4} \
  "$root/build/tests/test_goalkeeper_drill" --gtest_filter=GoalkeeperDrill.ShotTable
