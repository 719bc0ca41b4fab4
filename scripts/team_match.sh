#!/usr/bin/env bash
# A practice match of the team on the practice field, recorded with the truth of every cycle:
#   scripts/team_match.sh SEED CYCLES OPPONENT [RECORD_FILE] [STEP_MS] [PLAYER_PROGRAM] [SCENE_FILE]
# OPPONENT "team": the team against itself (left "Mirl", right "Other"); "stand": eleven players
# that stand where the field placed them (mirl_drill stand). Prints the field's summary and the
# exit status of every player; players' standard error goes to RECORD_FILE.err. Figures of the
# recording: scripts/match_figures.py RECORD_FILE STEP_MS. Number 1 of each team registers as
# goalkeeper and plays the role MF (the team without a goalkeeper); LEFT_GOALIE=keeper or
# RIGHT_GOALIE=keeper in the environment makes that team's number 1 keep goal (-g without -R).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$root/build/bin
seed=${1:-1}
cycles=${2:-6000}
opponent=${3:-team}
record=${4:-/tmp/team_match_$seed.tsv}
step=${5:-20}
player=${6:-$bin/mirl_player}
scene=()
[ -n "${7:-}" ] && scene=(--scene "$7")
half=$((cycles / 2))
roles=("" DH -DH +DH -MF MF +MF -OH OH +OH -OSMF)
# Number 1's options: "keeper" keeps goal, a role plays that role as the registered goalkeeper.
goalie_args() { if [ "$1" = keeper ]; then echo -g; else echo -g -R "$1"; fi; }

out=$(mktemp)
"$bin/practice_server" --match --port 0 --cycles "$cycles" --half-time "$half" --kick-off-wait 10 \
    --step-ms "$step" --seed "$seed" "${scene[@]}" --record "$record" >"$out" 2>&1 &
server=$!
port=""
for _ in $(seq 200); do
    port=$(sed -n 's/^listening on port \([0-9]*\).*/\1/p' "$out")
    [ -n "$port" ] && break
    sleep 0.05
done
[ -n "$port" ] || { echo "no port"; cat "$out"; kill "$server"; exit 1; }
: >"$record.err"
pids=()
for n in $(seq 1 11); do
    args=(-p "$port" -t Mirl)
    [ "$n" = 1 ] && args+=($(goalie_args "${LEFT_GOALIE:-MF}")) || args+=(-R "${roles[$((n - 1))]}")
    "$player" "${args[@]}" >"$record.L$n.out" 2>>"$record.err" &
    pids+=($!)
done
for n in $(seq 1 11); do
    if [ "$opponent" = stand ]; then
        "$bin/mirl_drill" -p "$port" -t Stand --limit 1000000 stand >/dev/null 2>&1 &
    else
        args=(-p "$port" -t Other)
        [ "$n" = 1 ] && args+=($(goalie_args "${RIGHT_GOALIE:-MF}")) || args+=(-R "${roles[$((n - 1))]}")
        "$player" "${args[@]}" >"$record.R$n.out" 2>>"$record.err" &
    fi
    pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
    wait "${pids[$i]}"
    rc=$?
    [ "$rc" = 0 ] || { echo "player $i exit $rc"; status=1; }
done
wait "$server"
cat "$out"
rm -f "$out"
exit $status
