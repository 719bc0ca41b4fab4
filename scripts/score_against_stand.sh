#!/usr/bin/env bash
# The team against eleven players that stand still (mirl_drill stand), one match per seed:
#   scripts/score_against_stand.sh [SEEDS...]   (default 1 2 3 4 5; 1100 cycles, 40 ms steps)
# Prints each seed's score and the cycle of the first goal, and how many seeds scored within
# 1000 cycles of play.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1 2 3 4 5)
scored=0
for seed in "${seeds[@]}"; do
    record=$(mktemp /tmp/score_against_stand_XXXXXX.tsv)
    "$root/scripts/team_match.sh" "$seed" 1100 stand "$record" 40 >/dev/null 2>&1
    figures=$(python3 "$root/scripts/match_figures.py" "$record" 40)
    first=$(sed -n 's/^first goal at cycle \([0-9]*\).*/\1/p' <<<"$figures")
    echo "seed $seed: $(head -1 <<<"$figures"), first goal at cycle ${first:-none}"
    if [ -n "$first" ] && [ "$first" -le 1000 ]; then
        scored=$((scored + 1))
    fi
    rm -f "$record" "$record".*
done
echo "scored within 1000 cycles in $scored of ${#seeds[@]} seeds"
