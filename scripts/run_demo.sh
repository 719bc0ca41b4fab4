#!/usr/bin/env bash
# Installs what is missing, builds, and plays a short practice match on this machine: the practice
# field in match mode and two teams of mirl_player started with scripts/start_team.sh. Shows the
# cycle, the score and every goal while it runs, then prints the match report and where the
# recorded session, its game log and its picture are. Ctrl-C stops everything.
#   scripts/run_demo.sh [CYCLES]        (default 1000 cycles, about two minutes)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cycles=${1:-1000}
case "$cycles" in
  ''|*[!0-9]*) echo "usage: scripts/run_demo.sh [CYCLES]   (CYCLES: a number from 20 on; default 1000)" >&2; exit 2 ;;
esac
if [ "$cycles" -lt 20 ]; then
  echo "usage: scripts/run_demo.sh [CYCLES]   (CYCLES: a number from 20 on; default 1000)" >&2
  exit 2
fi
step_ms=${MIRL_DEMO_STEP_MS:-100}  # the cycle length; shorter only for quick checks
teams=(Mirl Rival)

"$root/scripts/install_deps.sh" || exit 1
echo "building into build/ (the first build takes a few minutes) ..."
mkdir -p "$root/logs"
build_log=$(mktemp "$root/logs/build.XXXXXX")
if ! "$root/scripts/build.sh" build >"$build_log" 2>&1; then
  echo "the build failed; its last lines:"
  tail -n 40 "$build_log"
  exit 1
fi
rm -f "$build_log"
bin="$root/build/bin"

out=$root/logs/demo-$(date +%Y%m%d-%H%M%S)
mkdir -p "$out"
record=$out/match.tsv
game_log=$out/match.rcg.gz
server_pid=
launcher_pids=()

# Stops whatever still runs: the teams first (each player says bye), then the field. A launcher
# started in the background of a script ignores SIGINT, so it gets SIGTERM.
stop_all() {
  local pid
  for pid in "${launcher_pids[@]}"; do
    kill -TERM "$pid" 2>/dev/null
  done
  [ -n "$server_pid" ] && kill -INT "$server_pid" 2>/dev/null
  for pid in "${launcher_pids[@]}"; do
    wait "$pid" 2>/dev/null
  done
  [ -n "$server_pid" ] && wait "$server_pid" 2>/dev/null
  launcher_pids=()
  server_pid=
}
on_interrupt() {
  trap - INT TERM
  echo
  echo "interrupted: stopping the players and the practice field"
  stop_all
  echo "logs and the recording so far: $out"
  exit 130
}
trap on_interrupt INT TERM

"$bin/practice_server" --match --port 0 --cycles "$cycles" --half-time $((cycles / 2)) --kick-off-wait 50 \
  --step-ms "$step_ms" --record "$record" --game-log "$game_log" >"$out/practice_server.out" 2>"$out/practice_server.err" &
server_pid=$!
port=
for _ in $(seq 100); do
  port=$(sed -n 's/^listening on port \([0-9]*\).*/\1/p' "$out/practice_server.out")
  [ -n "$port" ] && break
  sleep 0.05
done
if [ -z "$port" ]; then
  echo "the practice field did not start:"
  cat "$out/practice_server.err"
  stop_all
  exit 1
fi
echo "practice field on port $port: a match of $cycles cycles, ${teams[0]} (left) against ${teams[1]} (right)"
echo "(every player runs the team behaviour with the role scripts/start_team.sh gives it)"

# The first team to register plays on the left: the second starts once the first goalkeeper is in.
for team in "${teams[@]}"; do
  # The practice field has no online coach port: the teams play without their coach.
  "$root/scripts/start_team.sh" --port "$port" --team "$team" --log-dir "$out/$team" --no-coach >"$out/$team.out" 2>&1 &
  launcher_pids+=($!)
  sleep 0.5
done

# Progress from the recording: the latest truth gives the cycle, the mode and the score; every
# referee goal call gives one line.
declare -A goals_seen=()
last_line=
while kill -0 "$server_pid" 2>/dev/null; do
  sleep 2
  [ -f "$record" ] || continue
  chunk=$(tail -c 400000 "$record" 2>/dev/null | tr -d '\000')
  state=$(printf '%s\n' "$chunk" | grep -a -o '(fullstate [0-9]* (pmode [a-z_0-9]*) (vmode [a-z]* [a-z]*) (score [0-9]* [0-9]*)' | tail -n 1)
  while read -r t word; do
    [ -n "$word" ] || continue
    if [ -z "${goals_seen[$t $word]:-}" ]; then
      goals_seen[$t $word]=1
      side=${word:5:1}
      scorer=${teams[0]}
      [ "$side" = r ] && scorer=${teams[1]}
      echo "  GOAL at cycle $t for $scorer"
    fi
  done < <(printf '%s\n' "$chunk" | grep -a -o '(hear [0-9]* referee goal_[lr]_[0-9]*)' | sed 's/(hear \([0-9]*\) referee \(goal_[lr]_[0-9]*\))/\1 \2/' | sort -u -n)
  if [ -n "$state" ]; then
    read -r _ t _ mode _ _ _ _ l r <<<"$(echo "$state" | tr -d '()')"
    line="cycle $t of $cycles   ${teams[0]} $l - $r ${teams[1]}   ($mode)"
    if [ "$line" != "$last_line" ]; then
      echo "$line"
      last_line=$line
    fi
  else
    registered=$(grep -a -c -E $'\tsend\t[LR][0-9]+\t\\(init ' "$record" 2>/dev/null)
    echo "waiting for the players: ${registered:-0} of 22 registered"
  fi
done
wait "$server_pid"
server_status=$?
server_pid=

# The players end on "Game is Over"; give them a moment, then stop any that did not.
for _ in $(seq 100); do
  running=0
  for pid in "${launcher_pids[@]}"; do
    kill -0 "$pid" 2>/dev/null && running=1
  done
  [ "$running" -eq 0 ] && break
  sleep 0.1
done
stop_all
trap - INT TERM

echo "--- the practice field's summary (per player: cycles with a body command, second ones dropped;"
echo "    the referee's calls against each side; each player's stamina capacity left at the end of each half)"
grep -E '^(team|calls|capacity) ' "$out/practice_server.out"
for team in "${teams[@]}"; do
  tail -n 1 "$out/$team.out"
done
[ "$server_status" -eq 0 ] || echo "the practice field ended with status $server_status; see $out/practice_server.err"

echo "--- match report"
"$bin/mirl_report" "$record" --svg "$out/match.svg"
echo "---"
echo "recorded session: $record"
echo "game log:         $game_log   (the real server's text format ULG6; mirl_report reads it too)"
echo "picture:          $out/match.svg   (PNG: rsvg-convert $out/match.svg -o match.png)"
echo "player logs:      $out/${teams[0]}/ and $out/${teams[1]}/"
