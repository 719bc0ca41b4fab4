#!/usr/bin/env bash
# Practice matches of the team with its goalkeeper against the team without one (number 1
# registered as goalkeeper but playing MF), two halves each, the goalkeeper's team on the left for
# odd seeds and on the right for even ones:
#   scripts/goalie_match.sh [SEEDS] [CYCLES] [STEP_MS]      (defaults 4, 2000, 40)
# Prints per match the score (with / without goalkeeper), the goalkeeper's catches, and the calls
# against the goalkeeper's side: catch_fault, back_pass, and the free_kick_faults of the goalkeeper
# itself (the player of that side nearest to the ball when the call comes; the side's field
# players' faults at kick-offs and kick-ins are counted apart); then the totals. With
# RECORD_DIR set the recordings are kept there (match_SEED.tsv, for scripts/match_figures.py).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seeds=${1:-4}
cycles=${2:-2000}
step=${3:-40}
dir=${RECORD_DIR:-$(mktemp -d)}
mkdir -p "$dir"
tot_for=0; tot_against=0; tot_catch=0; tot_other_catch=0; tot_cf=0; tot_bp=0; tot_fkf=0
printf '%4s %5s %8s %8s %7s %12s %11s %9s %15s\n' seed side for against catches other_catch catch_fault back_pass free_kick_fault
for seed in $(seq 1 "$seeds"); do
    if [ $((seed % 2)) = 1 ]; then k=l; o=r; env=(LEFT_GOALIE=keeper); else k=r; o=l; env=(RIGHT_GOALIE=keeper); fi
    rec=$dir/match_$seed.tsv
    out=$(env "${env[@]}" "$root/scripts/team_match.sh" "$seed" "$cycles" team "$rec" "$step")
    left=$(echo "$out" | sed -n 's/^team l "[^"]*" score \([0-9]*\).*/\1/p')
    right=$(echo "$out" | sed -n 's/^team r "[^"]*" score \([0-9]*\).*/\1/p')
    if [ "$k" = l ]; then gf=$left; ga=$right; else gf=$right; ga=$left; fi
    # Each call is heard by every player: count the keeper's own hearing of it.
    tag=$(echo "$k" | tr lr LR)1
    calls() { grep -P "\trecv\t$tag\t" "$rec" | grep -c "referee $1)" ; }
    catch=$(calls "goalie_catch_ball_$k"); other=$(calls "goalie_catch_ball_$o")
    cf=$(calls "catch_fault_$k"); bp=$(calls "back_pass_$k")
    fkf=$(python3 - "$rec" "$k" <<'PY'
import re, sys
# The free_kick_faults of the side's number 1: the side's player nearest to the ball when the
# truth first shows the fault's mode.
record, side = sys.argv[1], sys.argv[2]
mode, n = None, 0
for line in open(record, errors='replace'):
    f = line.rstrip('\n').split('\t')
    if len(f) < 4 or f[1] != 'truth' or f[2] != 'L1':
        continue
    m = re.match(r'\(fullstate \d+ \(pmode ([a-z_]+)\)', f[3])
    b = re.search(r'\(ball ([-\d.e]+) ([-\d.e]+)', f[3])
    if not m or not b or m.group(1) == mode:
        continue
    mode = m.group(1)
    if mode != 'free_kick_fault_' + side:
        continue
    bx, by = float(b.group(1)), float(b.group(2))
    own = [(float(p.group(2)), float(p.group(3)), p.group(1))
           for p in re.finditer(r'\(' + side + r'_(\d+)(?: g)? ([-\d.e]+) ([-\d.e]+)', f[3])]
    if own and min(own, key=lambda p: (p[0] - bx) ** 2 + (p[1] - by) ** 2)[2] == '1':
        n += 1
print(n)
PY
)
    printf '%4s %5s %8s %8s %7s %12s %11s %9s %15s\n' "$seed" "$k" "$gf" "$ga" "$catch" "$other" "$cf" "$bp" "$fkf"
    tot_for=$((tot_for + gf)); tot_against=$((tot_against + ga)); tot_catch=$((tot_catch + catch))
    tot_other_catch=$((tot_other_catch + other)); tot_cf=$((tot_cf + cf)); tot_bp=$((tot_bp + bp)); tot_fkf=$((tot_fkf + fkf))
done
printf '%4s %5s %8s %8s %7s %12s %11s %9s %15s\n' all - "$tot_for" "$tot_against" "$tot_catch" "$tot_other_catch" "$tot_cf" "$tot_bp" "$tot_fkf"
[ -n "${RECORD_DIR:-}" ] || rm -rf "$dir"
