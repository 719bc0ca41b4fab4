#!/usr/bin/env bash
# Starts a whole team of mirl_player processes against a soccer server (or the practice field):
#   scripts/start_team.sh [--host HOST] [--port PORT] [--team NAME] [--players N] [--log-dir DIR]
#                         [--goalie-role ROLE] [--no-coach] [-- PLAYER OPTIONS]
# Number 1 registers first, as goalkeeper (-g), and keeps goal; with --goalie-role ROLE it registers
# as goalkeeper but plays that field role instead (-g -R ROLE). The others follow one after
# another with the roles of the default formation, so that the uniform numbers come out in launch
# order. Each player's standard output and error go to their own files in the log directory.
# Ctrl-C or SIGTERM stops every player (each says "(bye)"); the exit status is 0 when every player
# ended with status 0. A player that cannot register stops the whole team (exit status 1).
# Once the players are started, the online coach (mirl_coach, on port PORT+2) gives them their
# player types before the kick-off; it runs beside them and its end or failure changes nothing
# for the team. --no-coach leaves it out.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
player_bin=${MIRL_PLAYER:-$root/build/bin/mirl_player}
coach_bin=${MIRL_COACH:-$root/build/bin/mirl_coach}

host=localhost
port=6000
team=Mirl01
players=11
log_dir=
goalie_role=
with_coach=1
coach_pid=
player_options=()

# The roles of the field players 2..11: three holding players, three midfielders, two wide
# midfielders and two forwards (docs/running-a-team.md has the picture of their base positions).
roles=(-DH DH +DH -MF MF +MF -OSMF +OSMF -OH +OH)

usage() {
 sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'
}

need_value() {
  if [ $# -lt 2 ] || [ -z "$2" ]; then
    echo "start_team.sh: option $1 needs a value" >&2
    usage >&2
    exit 2
  fi
}

while [ $# -gt 0 ]; do
  case "$1" in
    --host) need_value "$@"; host=$2; shift 2 ;;
    --port) need_value "$@"; port=$2; shift 2 ;;
    --team) need_value "$@"; team=$2; shift 2 ;;
    --players) need_value "$@"; players=$2; shift 2 ;;
    --log-dir) need_value "$@"; log_dir=$2; shift 2 ;;
    --goalie-role) need_value "$@"; goalie_role=$2; shift 2 ;;
    --no-coach) with_coach=0; shift ;;
    --help|-h) usage; exit 0 ;;
    --) shift; player_options=("$@"); break ;;
    *) echo "start_team.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
  esac
done
case "$players" in
  ''|*[!0-9]*) echo "start_team.sh: --players takes a number from 1 to 11" >&2; exit 2 ;;
esac
if [ "$players" -lt 1 ] || [ "$players" -gt 11 ]; then
  echo "start_team.sh: --players takes a number from 1 to 11" >&2
  exit 2
fi
if [ ! -x "$player_bin" ]; then
  echo "start_team.sh: $player_bin is missing: build first (scripts/build.sh build)" >&2
  exit 2
fi
if [ -z "$log_dir" ]; then
  log_dir=$root/logs/$(date +%Y%m%d-%H%M%S)-$team
fi
if ! mkdir -p "$log_dir"; then
  echo "start_team.sh: cannot create the log directory $log_dir" >&2
  exit 2
fi
echo "team $team: $players players against $host:$port, logs in $log_dir"

pids=()      # process id per launch index (0: number 1)
names=()     # "number N (role)" per launch index
logs=()      # log file stem per launch index
alive=0
failed=0
registration_failed=0
stopping=0

stop_all() {
  local i
  for i in "${!pids[@]}"; do
    if [ -n "${pids[$i]}" ]; then
      kill -INT "${pids[$i]}" 2>/dev/null
    fi
  done
  stop_coach
}

stop_coach() {
  if [ -n "$coach_pid" ]; then
    kill -INT "$coach_pid" 2>/dev/null
  fi
}

on_signal() {
  if [ "$stopping" -eq 0 ]; then
    echo "team $team: stopping every player"
  fi
  stopping=1
  stop_all
}
trap on_signal INT TERM

# Notes the end of the player with launch index i and exit status st.
reap() {
  local i=$1 st=$2
  pids[$i]=
  alive=$((alive - 1))
  if grep -q -e '^init failed\.' -e '^reconnect failed\.' "${logs[$i]}.err" 2>/dev/null; then
    echo "team $team: ${names[$i]} could not register with the server at $host:$port (is it running?); see ${logs[$i]}.err"
    registration_failed=1
    failed=1
    if [ "$stopping" -eq 0 ]; then
      stopping=1
      echo "team $team: stopping the other players"
      stop_all
    fi
    return
  fi
  echo "team $team: ${names[$i]} exited with status $st"
  [ "$st" -eq 0 ] || failed=1
}

# Reaps every player that has ended, without waiting.
reap_ended() {
  local i st
  for i in "${!pids[@]}"; do
    if [ -n "${pids[$i]}" ] && ! kill -0 "${pids[$i]}" 2>/dev/null; then
      wait "${pids[$i]}"
      st=$?
      reap "$i" "$st"
    fi
  done
}

for ((n = 1; n <= players; n++)); do
  [ "$stopping" -eq 0 ] || break
  if [ "$n" -eq 1 ]; then
    if [ -n "$goalie_role" ]; then
      role_args=(-g -R "$goalie_role")
    else
      role_args=(-g)
    fi
    role=goalie
  else
    role=${roles[$((n - 2))]}
    role_args=(-R "$role")
  fi
  stem=$(printf '%s/%02d_%s' "$log_dir" "$n" "$role")
  i=$((n - 1))
  names[$i]="number $n ($role)"
  logs[$i]=$stem
  "$player_bin" --host "$host" --port "$port" -t "$team" "${role_args[@]}" "${player_options[@]}" \
    </dev/null >"$stem.out" 2>"$stem.err" &
  pids[$i]=$!
  alive=$((alive + 1))
  # A field player waits up to 0.3 s before it registers: the next one starts after that, so
  # that the server hands out the uniform numbers in launch order.
  sleep 0.4
  reap_ended
done
[ "$stopping" -eq 0 ] && echo "team $team: $players players started"

# The online coach, after the players have registered: its changes of player type must reach the
# server before the kick-off. Without a coach port (the practice field) it gives up by itself.
if [ "$with_coach" -eq 1 ] && [ "$stopping" -eq 0 ]; then
  if [ -x "$coach_bin" ]; then
    "$coach_bin" -h "$host" -p $((port + 2)) -t "$team" </dev/null >"$log_dir/coach.out" 2>"$log_dir/coach.err" &
    coach_pid=$!
    echo "team $team: coach started on port $((port + 2))"
  else
    echo "team $team: no coach ($coach_bin is missing)"
  fi
fi

while [ "$alive" -gt 0 ]; do
  running=()
  for pid in "${pids[@]}"; do
    [ -n "$pid" ] && running+=("$pid")
  done
  done_pid=
  wait -n -p done_pid "${running[@]}"
  st=$?
  if [ -z "${done_pid:-}" ]; then
    # A signal interrupted the wait, or the players it waited for ended while the trap ran:
    # bash then knows them no more ("no such job") and wait -n returns at once. Note those that
    # ended, and do not spin.
    reap_ended 2>/dev/null
    sleep 0.05
    continue
  fi
  for i in "${!pids[@]}"; do
    if [ "${pids[$i]}" = "$done_pid" ]; then
      reap "$i" "$st"
    fi
  done
done

# The coach ends with the team; its status is reported, and leaves the team's as it is.
if [ -n "$coach_pid" ]; then
  stop_coach
  wait "$coach_pid" 2>/dev/null
  coach_status=$?
  echo "team $team: the coach ended (status $coach_status; see $log_dir/coach.out and coach.err)"
fi

if [ "$registration_failed" -ne 0 ]; then
  echo "team $team: registration failed; no player left running"
  exit 1
fi
if [ "$failed" -ne 0 ]; then
  echo "team $team: some players ended with an error"
  exit 1
fi
echo "team $team: every player ended with status 0"
exit 0
