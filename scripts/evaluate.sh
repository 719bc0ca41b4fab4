#!/usr/bin/env bash
# Plays many practice matches and sums them up: team Left's wins, draws and losses, the mean goal
# difference with its 95 % confidence interval, shots, faults and fouls per match, and the
# stamina capacity left at the end of each half.
#   scripts/evaluate.sh [--matches N] [--jobs J] [--cycles C] [--step-ms MS] [--players P]
#                       [--left-player BIN] [--right-player BIN] [--same-sides] [--out DIR]
#                       [--sshloginfile FILE]
# Match k is played with seed k on its own practice field (its own port) by two teams started with
# scripts/start_team.sh: "Left" runs the --left-player program, "Right" the --right-player one.
# In the even-numbered matches "Right" registers first and so plays on the left side of the field,
# so that an advantage of one side cancels out (--same-sides: "Left" always on the left). J
# matches at a time (default: the number of cores) through GNU parallel, which with --sshloginfile
# spreads them over machines that have the project built at this path. A line per match as it
# ends, team Left's figures first, then the summary. Each match's game log and the field's output
# stay in DIR (default logs/evaluate-DATE/). Ctrl-C stops every match and leaves no process behind.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'
}

# ---------------------------------------------------------------------------------------------
# One match (run by GNU parallel): --one-match SEED CYCLES STEP_MS PLAYERS LEFT RIGHT DIR [ALTERNATE]
# Prints one line: "match SEED: score L R shots L R faults L R fouls L R capacity1 L R capacity2 L R",
# team Left's figures first (capacity: the mean over the team's players of what is left at the end
# of that half, "-" when the half was not played to its end). With ALTERNATE 1 and an even SEED,
# team Right registers first and plays on the left side; the line then ends in
# "(Left on the right)".
one_match() {
  local seed=$1 cycles=$2 step_ms=$3 players=$4 left=$5 right=$6 dir=$7 alternate=${8:-0}
  local bin=$root/build/bin
  local base=$dir/match-$seed
  local server_pid= port= pid
  local launchers=()
  mkdir -p "$base"
  stop_match() {
    for pid in "${launchers[@]}"; do
      kill -TERM "$pid" 2>/dev/null
    done
    [ -n "$server_pid" ] && kill -INT "$server_pid" 2>/dev/null
    for pid in "${launchers[@]}"; do
      wait "$pid" 2>/dev/null
    done
    [ -n "$server_pid" ] && wait "$server_pid" 2>/dev/null
    launchers=()
    server_pid=
  }
  trap 'stop_match; exit 130' INT TERM HUP

  "$bin/practice_server" --match --port 0 --cycles "$cycles" --half-time $((cycles / 2)) --kick-off-wait 20 \
    --step-ms "$step_ms" --seed "$seed" --game-log "$base/game.rcg.gz" >"$base/field.out" 2>"$base/field.err" &
  server_pid=$!
  for _ in $(seq 200); do
    port=$(sed -n 's/^listening on port \([0-9]*\).*/\1/p' "$base/field.out")
    [ -n "$port" ] && break
    sleep 0.05
  done
  if [ -z "$port" ]; then
    echo "match $seed: the practice field did not start: $(head -c 300 "$base/field.err")"
    stop_match
    return 1
  fi
  echo "$port" >"$base/port"
  # The first team to register plays on the left: the other one starts after its goalkeeper.
  local order=(left right) which
  [ "$alternate" = 1 ] && [ $((seed % 2)) -eq 0 ] && order=(right left)
  for which in "${order[@]}"; do
    [ ${#launchers[@]} -eq 0 ] || sleep 0.5
    if [ "$which" = left ]; then
      MIRL_PLAYER=$left "$root/scripts/start_team.sh" --port "$port" --team Left --players "$players" \
        --log-dir "$base/left" >"$base/left.out" 2>&1 &
    else
      MIRL_PLAYER=$right "$root/scripts/start_team.sh" --port "$port" --team Right --players "$players" \
        --log-dir "$base/right" >"$base/right.out" 2>&1 &
    fi
    launchers+=($!)
  done
  wait "$server_pid"
  server_pid=
  # The players end on "Game is Over"; stop any that did not within ten seconds.
  for _ in $(seq 100); do
    local running=0
    for pid in "${launchers[@]}"; do
      kill -0 "$pid" 2>/dev/null && running=1
    done
    [ "$running" -eq 0 ] && break
    sleep 0.1
  done
  stop_match
  trap - INT TERM HUP

  if ! "$bin/mirl_report" "$base/game.rcg.gz" >"$base/report.txt" 2>"$base/report.err"; then
    echo "match $seed: no report: $(head -c 300 "$base/report.err")"
    return 1
  fi
  match_figures "$seed" "$base" "${order[0]}"
}

# The line of one match from BASE/report.txt (mirl_report on its game log) and BASE/field.out
# (the practice field's output). ON_LEFT is the team that played on the left side of the field:
# left (team Left, the default) or right (team Right; team Left's figures still come first).
match_figures() {
  local seed=$1 base=$2 on_left=${3:-left}
  # Figures from the report; the field's own "calls" and "capacity" summary lines win where the
  # field prints them.
  awk -v seed="$seed" -v swapped="$([ "$on_left" = right ] && echo 1 || echo 0)" '
    function mean(side, half,    n, s, k) {
      n = 0; s = 0
      for (k in cap) { split(k, a, SUBSEP); if (a[1] == side && a[2] == half && cap[k] != "-") { n++; s += cap[k] } }
      return n > 0 ? sprintf("%.0f", s / n) : "-"
    }
    # "Score: NAME_L GOALS - GOALS NAME_R", the side on the left first.
    FILENAME ~ /report.txt$/ && /^Score: / { name_l = $2; score_l = $3; score_r = $5; name_r = $6 }
    FILENAME ~ /report.txt$/ && $1 == name_l && NF >= 9 { shots_l = $2 }
    FILENAME ~ /report.txt$/ && $1 == name_r && NF >= 9 { shots_r = $2 }
    FILENAME ~ /report.txt$/ && /^Calls:/ {
      line = $0; sub(/^Calls: */, "", line); n = split(line, items, /, /)
      for (i = 1; i <= n; i++) {
        split(items[i], w, " "); side = substr(w[1], length(w[1]), 1)
        if (w[1] ~ /^free_kick_fault_/ || w[1] ~ /^catch_fault_/ || w[1] ~ /^back_pass_/) faults[side] += w[2]
        if (w[1] ~ /^foul_/) fouls[side] += w[2]
      }
    }
    FILENAME ~ /report.txt$/ && /^  tag +stamina 1 +capacity 1/ { in_cap = 1; next }
    FILENAME ~ /report.txt$/ && in_cap && $1 ~ /^[LR][0-9]+$/ { side = tolower(substr($1, 1, 1)); cap[side, 1, $1] = $3; cap[side, 2, $1] = $5; next }
    FILENAME ~ /report.txt$/ && in_cap { in_cap = 0 }
    FILENAME ~ /field.out$/ && $1 == "calls" {
      side = $2; field_calls[side] = 1
      for (i = 3; i < NF; i += 2) {
        if ($i == "free_kick_fault" || $i == "catch_fault" || $i == "back_pass") ffaults[side] += $(i + 1)
        if ($i == "foul_charge") ffouls[side] += $(i + 1)
      }
    }
    FILENAME ~ /field.out$/ && $1 == "capacity" {
      side = $2; field_cap[side] = 1
      n = split($0, parts, /\|/)
      for (i = 2; i <= n; i++) { split(parts[i], v, " "); if (v[1] != "") { fcap[side, 1, v[1]] = v[2]; fcap[side, 2, v[1]] = v[3] } }
    }
    END {
      for (s = 1; s <= 2; s++) {
        side = s == 1 ? "l" : "r"
        if (field_calls[side]) { faults[side] = ffaults[side]; fouls[side] = ffouls[side] }
        if (field_cap[side]) {
          for (k in cap) { split(k, a, SUBSEP); if (a[1] == side) delete cap[k] }
          for (k in fcap) { split(k, a, SUBSEP); if (a[1] == side) cap[k] = fcap[k] }
        }
      }
      # Pairs of figures by side of the field, then team Left first.
      v[1] = score_l + 0; v[2] = score_r + 0; v[3] = shots_l + 0; v[4] = shots_r + 0
      v[5] = faults["l"] + 0; v[6] = faults["r"] + 0; v[7] = fouls["l"] + 0; v[8] = fouls["r"] + 0
      v[9] = mean("l", 1); v[10] = mean("r", 1); v[11] = mean("l", 2); v[12] = mean("r", 2)
      if (swapped) {
        for (i = 1; i <= 11; i += 2) { t = v[i]; v[i] = v[i + 1]; v[i + 1] = t }
      }
      printf "match %d: score %d %d shots %d %d faults %d %d fouls %d %d capacity1 %s %s capacity2 %s %s%s\n",
        seed, v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12],
        swapped ? " (Left on the right)" : ""
    }' "$base/report.txt" "$base/field.out"
}

if [ "${1:-}" = "--one-match" ]; then
  shift
  one_match "$@"
  exit $?
elif [ "${1:-}" = "--match-figures" ]; then
  shift
  match_figures "$@"
  exit $?
fi

# ---------------------------------------------------------------------------------------------
# The evaluation.
matches=10
jobs=$(nproc 2>/dev/null || echo 2)
cycles=6000
step_ms=100
players=11
left=$root/build/bin/mirl_player
right=
same_sides=0
out=
sshloginfile=
need_value() {
  if [ $# -lt 2 ] || [ -z "$2" ]; then
    echo "evaluate.sh: option $1 needs a value" >&2
    usage >&2
    exit 2
  fi
}
number() {
  case "$2" in
    ''|*[!0-9]*) echo "evaluate.sh: $1 takes a whole number" >&2; exit 2 ;;
  esac
}
while [ $# -gt 0 ]; do
  case "$1" in
    --matches) need_value "$@"; number "$1" "$2"; matches=$2; shift 2 ;;
    --jobs) need_value "$@"; number "$1" "$2"; jobs=$2; shift 2 ;;
    --cycles) need_value "$@"; number "$1" "$2"; cycles=$2; shift 2 ;;
    --step-ms) need_value "$@"; number "$1" "$2"; step_ms=$2; shift 2 ;;
    --players) need_value "$@"; number "$1" "$2"; players=$2; shift 2 ;;
    --left-player) need_value "$@"; left=$2; shift 2 ;;
    --right-player) need_value "$@"; right=$2; shift 2 ;;
    --same-sides) same_sides=1; shift ;;
    --out) need_value "$@"; out=$2; shift 2 ;;
    --sshloginfile) need_value "$@"; sshloginfile=$2; shift 2 ;;
    --help|-h) usage; exit 0 ;;
    *) echo "evaluate.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
  esac
done
[ -n "$right" ] || right=$left
if [ "$matches" -lt 1 ] || [ "$jobs" -lt 1 ] || [ "$cycles" -lt 20 ] || [ "$players" -lt 1 ] || [ "$players" -gt 11 ] ||
   [ "$step_ms" -lt 1 ]; then
  echo "evaluate.sh: --matches, --jobs from 1, --cycles from 20, --players 1 to 11, --step-ms from 1" >&2
  exit 2
fi
for program in "$left" "$right" "$root/build/bin/practice_server" "$root/build/bin/mirl_report"; do
  if [ ! -x "$program" ]; then
    echo "evaluate.sh: $program is missing: build first (scripts/build.sh build)" >&2
    exit 2
  fi
done
if ! command -v parallel >/dev/null; then
  echo "evaluate.sh: GNU parallel is missing (scripts/install_deps.sh installs it)" >&2
  exit 2
fi
case "$left" in /*) ;; *) left=$(pwd)/$left ;; esac
case "$right" in /*) ;; *) right=$(pwd)/$right ;; esac
[ -n "$out" ] || out=$root/logs/evaluate-$(date +%Y%m%d-%H%M%S)
case "$out" in /*) ;; *) out=$(pwd)/$out ;; esac
mkdir -p "$out"
results=$out/results.txt
: >"$results"

echo "$matches matches of $cycles cycles ($step_ms ms), $jobs at a time; left: $left; right: $right"
[ "$same_sides" = 1 ] || echo "team Left plays on the right side of the field in the even-numbered matches"
echo "game logs and outputs: $out"
remote=()
[ -n "$sshloginfile" ] && remote=(--sshloginfile "$sshloginfile")
# GNU parallel prints a match's line when it ends; the lines go to the results file and are shown
# as they come. Ctrl-C or SIGTERM: parallel passes SIGTERM to every match, and each match stops
# its teams and its field.
parallel --will-cite --jobs "$jobs" "${remote[@]}" --halt never \
  "$root/scripts/evaluate.sh" --one-match {} "$cycles" "$step_ms" "$players" "$left" "$right" "$out" \
  "$((1 - same_sides))" \
  ::: $(seq 1 "$matches") >"$results" 2>"$out/parallel.err" &
parallel_pid=$!
tail -n +1 -s 0.2 --pid="$parallel_pid" -f "$results" &
tail_pid=$!
on_interrupt() {
  trap - INT TERM HUP
  echo "interrupted: stopping every match"
  kill -TERM "$parallel_pid" 2>/dev/null
  wait "$parallel_pid" 2>/dev/null
  kill "$tail_pid" 2>/dev/null
  wait "$tail_pid" 2>/dev/null
  echo "the results so far: $results"
  exit 130
}
trap on_interrupt INT TERM HUP
wait "$parallel_pid"
status=$?
wait "$tail_pid"
trap - INT TERM HUP
cat "$out/parallel.err" >&2
if [ "$status" -gt 100 ]; then
  # parallel itself was stopped (a Ctrl-C that reached it first): the matches were stopped too.
  echo "evaluation interrupted; the results so far: $results"
  exit 130
fi

# The summary: goal difference (team Left minus team Right) with a t interval over the matches.
awk -v players="$players" -v same_sides="$same_sides" '
  BEGIN {
    split("12.706 4.303 3.182 2.776 2.571 2.447 2.365 2.306 2.262 2.228 2.201 2.179 2.160 2.145 2.131 " \
          "2.120 2.110 2.101 2.093 2.086 2.080 2.074 2.069 2.064 2.060 2.056 2.052 2.048 2.045 2.042", t, " ")
  }
  $1 == "match" && $3 == "score" {
    n++; d = $4 - $5; sum += d; sq += d * d
    if (d > 0) wins++; else if (d == 0) draws++; else losses++
    gl += $4; gr += $5; sl += $7; sr += $8; fl += $10; fr += $11; ol += $13; or_ += $14
    for (i = 0; i < 4; i++) { v = $(16 + i + (i >= 2 ? 1 : 0)); if (v != "-") { cap[i] += v; capn[i]++ } }
  }
  function capacity(i) { return capn[i] > 0 ? sprintf("%.0f (%d matches)", cap[i] / capn[i], capn[i]) : "-" }
  END {
    if (n == 0) { print "no match gave a result"; exit 1 }
    mean = sum / n
    half = "-"
    if (n > 1) {
      sd = sqrt((sq - n * mean * mean) / (n - 1))
      q = n - 1 <= 30 ? t[n - 1] : 1.96
      half = sprintf("%.2f", q * sd / sqrt(n))
    }
    printf "summary of %d matches (%s):\n", n, same_sides ? "left team" : "team Left, on both sides"
    printf "  wins %d, draws %d, losses %d\n", wins, draws, losses
    printf "  goals per match %.2f - %.2f; goal difference %.2f +- %s (95 %% confidence)\n", gl / n, gr / n, mean, half
    printf "  shots per match %.2f - %.2f; faults %.2f - %.2f; fouls %.2f - %.2f\n", sl / n, sr / n, fl / n, fr / n, ol / n, or_ / n
    printf "  capacity left per player at the end of half 1: %s - %s\n", capacity(0), capacity(1)
    printf "  capacity left per player at the end of half 2: %s - %s\n", capacity(2), capacity(3)
  }' "$results"
