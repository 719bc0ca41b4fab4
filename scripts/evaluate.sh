#!/usr/bin/env bash
# Plays many matches and sums them up: team Left's wins, draws and losses, the mean goal
# difference with its 95 % confidence interval, and the mean of every per-match figure.
#   scripts/evaluate.sh [--matches N] [--jobs J] [--cycles C] [--step-ms MS] [--players P]
#                       [--left-player BIN] [--right-player BIN] [--left-options "OPTIONS"]
#                       [--right-options "OPTIONS"] [--opponent "COMMAND"] [--server BIN]
#                       [--synch] [--same-sides] [--out DIR] [--sshloginfile FILE]
# Match k is played on its own practice field (seed k, its own port), or with --server BIN on a
# real soccer server (rcssserver; three free ports of its own: players P, trainer P+1, online coach
# P+2; two halves of C/2 cycles, C a multiple of 20; --step-ms is the practice field's only).
# Team "Left" is the --left-player program started by scripts/start_team.sh; team "Right" the
# --right-player one, or with --opponent any team: COMMAND runs in a shell of its own process
# group, with {host}, {port}, {coach_port}, {olcoach_port}, {team} (Right), {players}, {options}
# (--right-options), {match} (k) and {dir} (the match's folder) put in; it must field P players
# (--players, default 11); every process of it is stopped with the match. --left-options and
# --right-options go to every player of that team (split at spaces), so that two settings of the
# same program can be compared. --synch: server::synch_mode=true, or practice_server --synch.
# In the even-numbered matches team Right registers first and so plays on the left side of the
# field, so that an advantage of one side cancels out (--same-sides: "Left" always on the left).
# J matches at a time (default: the number of cores) through GNU parallel, which with
# --sshloginfile spreads them over machines that have the project built at this path.
# A line per match as it ends (score, shots on target, passes and the share intercepted,
# possession, the ball's share of play in team Left's own third, the middle and team Right's own
# third, set-play faults, fouls, yellow and red cards, goalkeeper catches, the lowest stamina
# capacity left at the end of each half, and the defence: goal-side field players, field players
# in the own penalty area, pressure on the ball, tackles; team Left's figure first), then the
# summary. A match that did not finish (a server or team that failed, a side with fewer than P
# players in the game log, a game log that ends short of C cycles, a player that gave up on a
# silent server) is named and counted apart, never in the means. Each match's game log
# (and the real server's text log), report and the teams' logs stay in DIR/match-k (default
# logs/evaluate-DATE/). Ctrl-C stops every match and leaves no process behind.
#   e.g. scripts/evaluate.sh --server ~/.cache/soccer-peers/rcssserver/build/rcssserver \
#          --opponent 'cd ~/other-team && ./start.sh -h {host} -p {port} -t {team}' --matches 4
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"
}

# ---------------------------------------------------------------------------------------------
# Whether a UDP port is bound on this machine (any address, IPv4 or IPv6).
udp_port_bound() {
  grep -q "^ *[0-9]*: [0-9A-F]*:$(printf '%04X' "$1") " /proc/net/udp /proc/net/udp6 2>/dev/null
}

# Waits up to 5 s for a child process to end, then kills it.
stopped() {
  for _ in $(seq 50); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}

# Stops what is left of the opponents' process groups of the matches in DIR (each match stops its
# own; this is for a match that was killed before it could).
stop_opponents() {
  local file pgid
  for file in "$1"/match-*/opponent.pgid; do
    [ -s "$file" ] || continue
    pgid=$(cat "$file")
    if kill -0 -- "-$pgid" 2>/dev/null; then
      kill -TERM -- "-$pgid" 2>/dev/null
      sleep 1
      kill -KILL -- "-$pgid" 2>/dev/null
    fi
    rm -f "$file"
  done
}

# One match (run by GNU parallel): --one-match SEED SETTINGS, SETTINGS the evaluation's settings
# (declare -p of the variables below, base64-encoded so that they pass any shell unchanged).
# Prints one line: the figures of the match (see match_figures) or "match SEED: unfinished: WHY".
one_match() {
  local seed=$1
  local cycles step_ms players left right out alternate server opponent left_options right_options synch
  local port_offset
  eval "$(printf '%s' "$2" | base64 -d)"
  local bin=$root/build/bin
  local base=$out/match-$seed
  local server_pid='' port='' coach_port='' olcoach_port='' pid st
  local opponent_pid='' opponent_pgid=''
  local launchers=() launcher_names=() launcher_files=() problems=()
  mkdir -p "$base"

  # The opponent's process group: its shell writes its own process id (the group's) first thing.
  opponent_group() {
    for _ in $(seq 40); do
      [ -s "$base/opponent.pgid" ] && break
      kill -0 "$opponent_pid" 2>/dev/null || break
      sleep 0.05
    done
    [ -s "$base/opponent.pgid" ] && opponent_pgid=$(cat "$base/opponent.pgid")
  }
  # Stops every process of the opponent (its command may have returned and left its players
  # running): SIGTERM to the group, and SIGKILL for what is left after 3 s.
  stop_opponent() {
    [ -n "$opponent_pid" ] && [ -z "$opponent_pgid" ] && opponent_group
    if [ -n "$opponent_pgid" ]; then
      kill -TERM -- "-$opponent_pgid" 2>/dev/null
      for _ in $(seq 30); do
        kill -0 -- "-$opponent_pgid" 2>/dev/null || break
        sleep 0.1
      done
      kill -KILL -- "-$opponent_pgid" 2>/dev/null
      opponent_pgid=
      rm -f "$base/opponent.pgid"
    fi
    if [ -n "$opponent_pid" ]; then
      kill -KILL "$opponent_pid" 2>/dev/null
      wait "$opponent_pid" 2>/dev/null
      opponent_pid=
    fi
  }
  stop_match() {
    [ -n "$opponent_pid" ] && [ -z "$opponent_pgid" ] && opponent_group
    [ -n "$opponent_pgid" ] && kill -TERM -- "-$opponent_pgid" 2>/dev/null
    for pid in "${launchers[@]}"; do
      kill -TERM "$pid" 2>/dev/null
    done
    [ -n "$server_pid" ] && kill -INT "$server_pid" 2>/dev/null
    for pid in "${launchers[@]}" $server_pid; do
      stopped "$pid"
    done
    stop_opponent
    launchers=()
    server_pid=
  }
  trap 'trap "" INT TERM HUP; stop_match; exit 130' INT TERM HUP

  # The server: a practice field on a port of its choosing, or the real server on three free
  # ports (tried until one triple is free and the server holds it).
  if [ -z "$server" ]; then
    local field_options=()
    [ "$synch" = 1 ] && field_options+=(--synch)
    "$bin/practice_server" --match --port 0 --cycles "$cycles" --half-time $((cycles / 2)) --kick-off-wait 20 \
      --step-ms "$step_ms" --seed "$seed" --game-log "$base/game.rcg.gz" "${field_options[@]}" \
      >"$base/field.out" 2>"$base/field.err" &
    server_pid=$!
    for _ in $(seq 200); do
      port=$(sed -n 's/^listening on port \([0-9]*\).*/\1/p' "$base/field.out")
      [ -n "$port" ] && break
      kill -0 "$server_pid" 2>/dev/null || break
      sleep 0.05
    done
    if [ -z "$port" ]; then
      stop_match
      echo "match $seed: unfinished: the practice field did not start: $(head -n 1 "$base/field.err" | head -c 200 | tr ',' ' ')"
      return 1
    fi
    coach_port=$((port + 1))
    olcoach_port=$((port + 2))
  else
    local attempt candidate
    for attempt in $(seq 0 19); do
      candidate=$((20000 + 3 * ((port_offset + seed + attempt * 101) % 13000)))
      if udp_port_bound "$candidate" || udp_port_bound $((candidate + 1)) || udp_port_bound $((candidate + 2)); then
        continue
      fi
      # The server writes its configuration into ~/.rcssserver (and a folder named "~" in its
      # working directory): both the match's folder.
      (cd "$base" && HOME=$base exec "$server" server::port=$candidate server::coach_port=$((candidate + 1)) \
        server::olcoach_port=$((candidate + 2)) server::auto_mode=true server::kick_off_wait=50 \
        server::connect_wait=300 server::game_over_wait=20 server::game_logging=true server::text_logging=true \
        server::game_log_dir="$base" server::text_log_dir="$base" server::game_log_compression=0 \
        server::text_log_compression=0 server::game_log_dated=false server::text_log_dated=false \
        server::game_log_fixed=true server::game_log_fixed_name=game server::text_log_fixed=true \
        server::text_log_fixed_name=game server::nr_normal_halfs=2 server::half_time=$((cycles / 20)) \
        server::nr_extra_halfs=0 server::penalty_shoot_outs=false server::keepaway=false \
        server::synch_mode="$([ "$synch" = 1 ] && echo true || echo false)") \
        </dev/null >"$base/server.out" 2>"$base/server.err" &
      server_pid=$!
      for _ in $(seq 100); do
        kill -0 "$server_pid" 2>/dev/null || break
        if udp_port_bound "$candidate" && udp_port_bound $((candidate + 1)) && udp_port_bound $((candidate + 2)); then
          port=$candidate
          break
        fi
        sleep 0.05
      done
      [ -n "$port" ] && break
      # Another program took a port first: this server failed; try the next triple.
      kill -INT "$server_pid" 2>/dev/null
      wait "$server_pid" 2>/dev/null
      server_pid=
    done
    if [ -z "$port" ]; then
      echo "match $seed: unfinished: the server did not start: $(tail -n 1 "$base/server.err" | head -c 200 | tr ',' ' ')"
      return 1
    fi
    coach_port=$((port + 1))
    olcoach_port=$((port + 2))
  fi
  echo "$port" >"$base/port"

  # The teams. The first to register plays on the left: the other one starts once the server has
  # seen a player of it (the real server says so; on the practice field, after a second).
  local order=(left right) which
  [ "$alternate" = 1 ] && [ $((seed % 2)) -eq 0 ] && order=(right left)
  local -a left_opts right_opts coach_opts=()
  # The practice field has no online coach port: our teams play there without their coach.
  [ -n "$server" ] || coach_opts=(--no-coach)
  read -r -a left_opts <<<"$left_options"
  read -r -a right_opts <<<"$right_options"
  for which in "${order[@]}"; do
    if [ "$which" != "${order[0]}" ]; then
      if [ -n "$server" ]; then
        for _ in $(seq 100); do
          grep -q '^A new .*player (.*) connected' "$base/server.out" 2>/dev/null && break
          sleep 0.1
        done
      else
        sleep 1
      fi
    fi
    if [ "$which" = left ]; then
      MIRL_PLAYER=$left "$root/scripts/start_team.sh" --port "$port" --team Left --players "$players" \
        --log-dir "$base/left" "${coach_opts[@]}" -- "${left_opts[@]}" </dev/null >"$base/left.out" 2>&1 &
      launchers+=($!)
      launcher_names+=(Left)
      launcher_files+=(left.out)
    elif [ -n "$opponent" ]; then
      local command=$opponent
      command=${command//\{host\}/localhost}
      command=${command//\{port\}/$port}
      command=${command//\{coach_port\}/$coach_port}
      command=${command//\{olcoach_port\}/$olcoach_port}
      command=${command//\{team\}/Right}
      command=${command//\{players\}/$players}
      command=${command//\{options\}/$right_options}
      command=${command//\{match\}/$seed}
      command=${command//\{dir\}/$base}
      printf '%s\n' "$command" >"$base/opponent.command"
      rm -f "$base/opponent.pgid"
      # A session of its own (setsid): its whole process group is stopped with the match.
      setsid -w bash -c 'echo $$ >"$1"; eval "$2"' opponent "$base/opponent.pgid" "$command" \
        </dev/null >"$base/right.out" 2>&1 &
      opponent_pid=$!
      opponent_group
    else
      MIRL_PLAYER=$right "$root/scripts/start_team.sh" --port "$port" --team Right --players "$players" \
        --log-dir "$base/right" "${coach_opts[@]}" -- "${right_opts[@]}" </dev/null >"$base/right.out" 2>&1 &
      launchers+=($!)
      launcher_names+=(Right)
      launcher_files+=(right.out)
    fi
  done
  wait "$server_pid"
  local server_status=$?
  server_pid=
  [ "$server_status" -eq 0 ] || problems+=("the server ended with status $server_status")
  # An opponent command that failed before the end (one that starts its players and returns 0
  # is fine).
  if [ -n "$opponent_pid" ] && ! kill -0 "$opponent_pid" 2>/dev/null; then
    wait "$opponent_pid"
    st=$?
    [ "$st" -eq 0 ] || problems+=("the opponent command ended with status $st (right.out)")
    opponent_pid=
  fi
  # The players end on "Game is Over"; stop any that did not within ten seconds. A team whose
  # launcher ended with an error lost a player on the way.
  local i running
  for _ in $(seq 100); do
    running=0
    for pid in "${launchers[@]}"; do
      kill -0 "$pid" 2>/dev/null && running=1
    done
    [ "$running" -eq 0 ] && break
    sleep 0.1
  done
  for i in "${!launchers[@]}"; do
    if ! kill -0 "${launchers[$i]}" 2>/dev/null; then
      wait "${launchers[$i]}"
      st=$?
      [ "$st" -eq 0 ] || problems+=("team ${launcher_names[$i]}: a player failed (${launcher_files[$i]})")
    fi
  done
  # A player that heard nothing from the server for its 5 s gave up ("No Server Response"): the
  # rest of the match was played without it, whatever the game log shows.
  local side lost
  for side in left right; do
    [ -d "$base/$side" ] || continue
    lost=$(grep -l -x "No Server Response" "$base/$side"/*.out 2>/dev/null | wc -l)
    [ "$lost" -eq 0 ] || problems+=("team in $side/: $lost player(s) gave up on a silent server (No Server Response)")
  done
  stop_match
  trap - INT TERM HUP

  local log=$base/game.rcg.gz
  [ -n "$server" ] && log=$base/game.rcg
  if ! "$bin/mirl_report" "$log" >"$base/report.txt" 2>"$base/report.err"; then
    problems+=("no report: $(head -c 200 "$base/report.err" | tr '\n,' '  ')")
    unfinished "$seed" "${problems[@]}"
    return 1
  fi
  local figures
  figures=$(match_figures "$seed" "$base" "${order[0]}" "$cycles" "$players")
  # A real server that stopped early says why last (e.g. "Waiting too long for clients! Exiting").
  if [ -n "$server" ] && [[ "$figures" == *"the game log ends at cycle"* ]]; then
    local said
    said=$(grep -v -e '^$' -e 'configuration file' "$base/server.err" | tail -n 1 | tr ',' ' ')
    [ -n "$said" ] && figures+=" (the server: $said)"
  fi
  if [ ${#problems[@]} -gt 0 ]; then
    case "$figures" in
      *": unfinished: "*) problems+=("${figures#*: unfinished: }") ;;
    esac
    unfinished "$seed" "${problems[@]}"
    return 1
  fi
  echo "$figures"
}

# "match SEED: unfinished: WHY; WHY ...".
unfinished() {
  local seed=$1 text='' why
  shift
  for why in "$@"; do
    text+="${text:+; }$why"
  done
  echo "match $seed: unfinished: $text"
}

# The line of one match from BASE/report.txt (mirl_report on its game log) and, on the practice
# field, BASE/field.out (its summary lines, which win where they count the same):
#   match SEED: score L R shots L R passes L R intercepted L R possession L R thirds A B C
#     faults L R fouls L R yellow L R red L R catches L R capacity1 L R capacity2 L R
#     goalside L R area L R pressure L R tackles L R
# team Left's figure first in each pair. shots: shots on target (into the goal mouth); passes:
# every pass tried (completed or intercepted);
# intercepted, possession, thirds: per cent ("-" where there was no pass); thirds: the ball's share
# of play in team Left's own third, the middle and team Right's own third; faults: free-kick
# faults, back passes and catch faults; capacity1/2: the lowest stamina capacity of the team's
# players at the end of that half ("-" when the half was not played to its end); from the report's
# defence table: goalside, the mean number of field players nearer to their goal line than the
# ball while it was in their third, area, the mean number of field players in their penalty area
# while the ball was in it, pressure, the share (per cent) of the cycles with the ball in their
# third with one of them within 3 m of it, tackles, the tackles made ("-" where the report has no
# such figure). When team Left
# played on the right side, the line ends in "(Left on the right)". The side of each team comes
# from its name in the report ("Left"); ON_LEFT (left or right: the team meant to register
# first) only when no side is called "Left". With CYCLES and PLAYERS, a game log that ends
# before CYCLES or a side with fewer than PLAYERS players makes the line
# "match SEED: unfinished: WHY".
match_figures() {
  local seed=$1 base=$2 on_left=${3:-left} cycles=${4:-0} players=${5:-0}
  local field=$base/field.out
  [ -f "$field" ] || field=/dev/null
  awk -v seed="$seed" -v on_left="$on_left" -v cycles="$cycles" -v players="$players" -v report="$base/report.txt" '
    function lowest(side, half,    low, k, a) {
      low = "-"
      for (k in cap) {
        split(k, a, SUBSEP)
        if (a[1] == side && a[2] == half && cap[k] != "-" && (low == "-" || cap[k] + 0 < low + 0)) low = cap[k] + 0
      }
      return low
    }
    function share(part, whole) { return whole > 0 ? sprintf("%.1f", 100 * part / whole) : "-" }
    function known(figure) { return figure == "" ? "-" : figure }
    { file = FILENAME == report ? 1 : 2 }
    # The report. "Match report, cycles A to B"; "Score: NAME_L GOALS - GOALS NAME_R", the side on
    # the left first; the team table: name shots passes intercepted offsides set-plays taken
    # catches possession.
    file == 1 && /^Match report, cycles / { last = $6 }
    file == 1 && /^Score: / { name_l = $2; score_l = $3; score_r = $5; name_r = $6 }
    file == 1 && /^team +shots/ { in_teams = 1; next }
    file == 1 && in_teams && $1 == name_l && NF >= 9 { shots["l"] = $2; passes["l"] = $3; lost["l"] = $4; catches["l"] = $8; poss["l"] = $9 + 0 }
    file == 1 && in_teams && $1 == name_r && NF >= 9 { shots["r"] = $2; passes["r"] = $3; lost["r"] = $4; catches["r"] = $8; poss["r"] = $9 + 0 }
    file == 1 && /^Ball in play in the left, middle and right third:/ { third[1] = $11 + 0; third[2] = $12 + 0; third[3] = $13 + 0 }
    # The defence table: name own-third goal-side in-area pressure free-attackers tackles fouls
    # yellow red, after the team table (which ends there).
    file == 1 && /^(Ball in play|Calls:|Defence)/ { in_teams = 0 }
    file == 1 && /^team +own third/ { in_defence = 1; next }
    file == 1 && in_defence && ($1 == name_l || $1 == name_r) && NF >= 10 {
      side = $1 == name_l ? "l" : "r"
      goalside[side] = $3; area[side] = $4; pressure[side] = $5; tackles[side] = $7
      sub(/%$/, "", pressure[side])
      next
    }
    file == 1 && in_defence { in_defence = 0 }
    file == 1 && /^Calls:/ {
      line = $0; sub(/^Calls: */, "", line); n = split(line, items, /, /)
      for (i = 1; i <= n; i++) {
        split(items[i], w, " ")
        if (w[1] ~ /^(yellow|red)_card_[lr]_[0-9]+$/) {
          split(w[1], c, "_")
          if (c[1] == "yellow") yellow[c[3]] += w[2]; else red[c[3]] += w[2]
          continue
        }
        side = substr(w[1], length(w[1]), 1)
        if (w[1] ~ /^free_kick_fault_/ || w[1] ~ /^catch_fault_/ || w[1] ~ /^back_pass_/) faults[side] += w[2]
        if (w[1] ~ /^foul_/) fouls[side] += w[2]
      }
    }
    file == 1 && /^Players \(body/ { in_players = 1 }
    file == 1 && in_players && $1 ~ /^[LR][0-9]+$/ { count[tolower(substr($1, 1, 1))]++ }
    file == 1 && /^Stamina and capacity/ { in_players = 0 }
    file == 1 && /^  tag +stamina 1 +capacity 1/ { in_cap = 1; next }
    file == 1 && in_cap && $1 ~ /^[LR][0-9]+$/ { side = tolower(substr($1, 1, 1)); cap[side, 1, $1] = $3; cap[side, 2, $1] = $5; next }
    file == 1 && in_cap { in_cap = 0 }
    # The practice field: "calls SIDE WORD N ..." and "capacity SIDE | NUMBER HALF1 HALF2 | ...".
    file == 2 && $1 == "calls" {
      side = $2; field_calls[side] = 1
      for (i = 3; i < NF; i += 2) {
        if ($i == "free_kick_fault" || $i == "catch_fault" || $i == "back_pass") ffaults[side] += $(i + 1)
        if ($i == "foul_charge") ffouls[side] += $(i + 1)
        if ($i == "yellow_card") fyellow[side] += $(i + 1)
        if ($i == "red_card") fred[side] += $(i + 1)
        if ($i == "catch") fcatches[side] += $(i + 1)
      }
    }
    file == 2 && $1 == "capacity" {
      side = $2; field_cap[side] = 1
      n = split($0, parts, /\|/)
      for (i = 2; i <= n; i++) { split(parts[i], v, " "); if (v[1] != "") { fcap[side, 1, v[1]] = v[2]; fcap[side, 2, v[1]] = v[3] } }
    }
    END {
      # Our team is called "Left"; without it (a team that did not connect), the other one "Right".
      if (name_l == "Left" || name_r == "Left") swapped = name_l != "Left"
      else if (name_l == "Right" || name_r == "Right") swapped = name_l == "Right"
      else swapped = on_left == "right"
      ours = swapped ? "r" : "l"; theirs = swapped ? "l" : "r"
      why = ""
      if (cycles > 0 && last + 0 < cycles + 0) why = why "; the game log ends at cycle " (last + 0) " of " cycles
      if (players > 0) {
        if (count[ours] + 0 < players + 0) why = why "; team Left: " (count[ours] + 0) " of " players " players in the game log"
        if (count[theirs] + 0 < players + 0) why = why "; team Right: " (count[theirs] + 0) " of " players " players in the game log"
      }
      if (why != "") { printf "match %d: unfinished: %s\n", seed, substr(why, 3); exit }
      for (s = 1; s <= 2; s++) {
        side = s == 1 ? "l" : "r"
        if (field_calls[side]) { faults[side] = ffaults[side]; fouls[side] = ffouls[side]; yellow[side] = fyellow[side]; red[side] = fred[side]; catches[side] = fcatches[side] }
        if (field_cap[side]) {
          for (k in cap) { split(k, a, SUBSEP); if (a[1] == side) delete cap[k] }
          for (k in fcap) { split(k, a, SUBSEP); if (a[1] == side) cap[k] = fcap[k] }
        }
      }
      # Pairs by side of the field, then team Left first.
      n = 0
      v[++n] = score_l + 0; v[++n] = score_r + 0; v[++n] = shots["l"] + 0; v[++n] = shots["r"] + 0
      v[++n] = passes["l"] + lost["l"]; v[++n] = passes["r"] + lost["r"]
      v[++n] = share(lost["l"], passes["l"] + lost["l"]); v[++n] = share(lost["r"], passes["r"] + lost["r"])
      v[++n] = sprintf("%.1f", poss["l"]); v[++n] = sprintf("%.1f", poss["r"])
      v[++n] = faults["l"] + 0; v[++n] = faults["r"] + 0; v[++n] = fouls["l"] + 0; v[++n] = fouls["r"] + 0
      v[++n] = yellow["l"] + 0; v[++n] = yellow["r"] + 0; v[++n] = red["l"] + 0; v[++n] = red["r"] + 0
      v[++n] = catches["l"] + 0; v[++n] = catches["r"] + 0
      v[++n] = lowest("l", 1); v[++n] = lowest("r", 1); v[++n] = lowest("l", 2); v[++n] = lowest("r", 2)
      v[++n] = known(goalside["l"]); v[++n] = known(goalside["r"]); v[++n] = known(area["l"]); v[++n] = known(area["r"])
      v[++n] = known(pressure["l"]); v[++n] = known(pressure["r"]); v[++n] = known(tackles["l"]); v[++n] = known(tackles["r"])
      if (swapped) {
        for (i = 1; i < n; i += 2) { t = v[i]; v[i] = v[i + 1]; v[i + 1] = t }
        t = third[1]; third[1] = third[3]; third[3] = t
      }
      printf "match %d: score %d %d shots %d %d passes %d %d intercepted %s %s possession %s %s thirds %.1f %.1f %.1f " \
             "faults %d %d fouls %d %d yellow %d %d red %d %d catches %d %d capacity1 %s %s capacity2 %s %s " \
             "goalside %s %s area %s %s pressure %s %s tackles %s %s%s\n",
        seed, v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], third[1], third[2], third[3],
        v[11], v[12], v[13], v[14], v[15], v[16], v[17], v[18], v[19], v[20], v[21], v[22], v[23], v[24],
        v[25], v[26], v[27], v[28], v[29], v[30], v[31], v[32], swapped ? " (Left on the right)" : ""
    }' "$base/report.txt" "$field"
}

# The summary of the match lines in FILE: the finished matches' outcomes for team Left, the mean
# goal difference with a t interval, every figure's mean; the unfinished matches named apart.
summary() {
  local file=$1 same_sides=$2
  sort -k2,2n "$file" | awk -v same_sides="$same_sides" '
    BEGIN {
      split("12.706 4.303 3.182 2.776 2.571 2.447 2.365 2.306 2.262 2.228 2.201 2.179 2.160 2.145 2.131 " \
            "2.120 2.110 2.101 2.093 2.086 2.080 2.074 2.069 2.064 2.060 2.056 2.052 2.048 2.045 2.042", t, " ")
    }
    $1 == "match" && $3 == "unfinished:" {
      line = $0; sub(/^match /, "", line); sub(/: unfinished: /, ": ", line)
      unfinished = unfinished (nu++ ? ", " : "") "match " line
      next
    }
    $1 == "match" && $3 == "score" {
      n++; d = $4 - $5; sum += d; sq += d * d
      if (d > 0) wins++; else if (d == 0) draws++; else losses++
      # Every figure: a name and its values (two, three for thirds).
      for (i = 3; i <= NF && $i != "(Left"; ) {
        key = $i; k = key == "thirds" ? 3 : 2
        for (j = 1; j <= k; j++) if ($(i + j) != "-") { total[key, j] += $(i + j); got[key, j]++ }
        i += k + 1
      }
    }
    function mean(key, j, format) { return got[key, j] > 0 ? sprintf(format, total[key, j] / got[key, j]) : "-" }
    function pair(key, format) { return mean(key, 1, format) " - " mean(key, 2, format) }
    function counted(key, j) { return got[key, j] > 0 && got[key, j] < n ? sprintf(" (%d matches)", got[key, j]) : "" }
    function pair_counted(key, format) { return mean(key, 1, format) counted(key, 1) " - " mean(key, 2, format) counted(key, 2) }
    END {
      printf "summary of %d matches (%s):\n", n, same_sides ? "left team" : "team Left, on both sides"
      printf "  unfinished: %d%s\n", nu, nu ? " (" unfinished ")" : ""
      if (n == 0) { print "no match finished"; exit 1 }
      m = sum / n
      half = "-"
      if (n > 1) {
        v = (sq - n * m * m) / (n - 1); sd = v > 0 ? sqrt(v) : 0
        q = n - 1 <= 30 ? t[n - 1] : 1.96
        half = sprintf("%.2f", q * sd / sqrt(n))
      }
      printf "  wins %d, draws %d, losses %d\n", wins, draws, losses
      printf "  goals per match %s; goal difference %.2f +- %s (95 %% confidence)\n", pair("score", "%.2f"), m, half
      printf "  means per match, team Left - team Right:\n"
      printf "    shots %s; passes %s, intercepted %s %%\n", pair("shots", "%.2f"), pair("passes", "%.2f"), pair("intercepted", "%.1f")
      printf "    possession %s %%; ball in team Left'"'"'s own third, the middle, team Right'"'"'s own third: %s %s %s %%\n",
        pair("possession", "%.1f"), mean("thirds", 1, "%.1f"), mean("thirds", 2, "%.1f"), mean("thirds", 3, "%.1f")
      printf "    set-play faults %s; fouls %s; yellow cards %s; red cards %s; goalkeeper catches %s\n",
        pair("faults", "%.2f"), pair("fouls", "%.2f"), pair("yellow", "%.2f"), pair("red", "%.2f"), pair("catches", "%.2f")
      for (h = 1; h <= 2; h++) {
        key = "capacity" h
        printf "    lowest capacity left at the end of half %d: %s%s - %s%s\n", h, mean(key, 1, "%.0f"), counted(key, 1),
          mean(key, 2, "%.0f"), counted(key, 2)
      }
      printf "    defence: goal-side field players %s; field players in the own penalty area %s; pressure %s %%; tackles %s\n",
        pair_counted("goalside", "%.2f"), pair_counted("area", "%.2f"), pair_counted("pressure", "%.1f"),
        pair_counted("tackles", "%.2f")
    }'
}

if [ "${1:-}" = "--one-match" ]; then
  shift
  one_match "$@"
  exit $?
elif [ "${1:-}" = "--match-figures" ]; then
  shift
  match_figures "$@"
  exit $?
elif [ "${1:-}" = "--summary" ]; then
  shift
  summary "$1" "${2:-0}"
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
left_options=
right_options=
opponent=
server=
synch=0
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
    --left-options) [ $# -ge 2 ] || need_value "$1"; left_options=$2; shift 2 ;;
    --right-options) [ $# -ge 2 ] || need_value "$1"; right_options=$2; shift 2 ;;
    --opponent) need_value "$@"; opponent=$2; shift 2 ;;
    --server) need_value "$@"; server=$2; shift 2 ;;
    --synch) synch=1; shift ;;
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
if [ -n "$server" ] && [ $((cycles % 20)) -ne 0 ]; then
  echo "evaluate.sh: on a real server --cycles is a multiple of 20 (two halves of whole seconds)" >&2
  exit 2
fi
case "$left" in /*) ;; *) left=$(pwd)/$left ;; esac
case "$right" in /*) ;; *) right=$(pwd)/$right ;; esac
if [ -n "$server" ]; then
  case "$server" in */*) ;; *) server=$(command -v "$server" || echo "$server") ;; esac
  case "$server" in /*) ;; *) server=$(pwd)/$server ;; esac
fi
needed=("$left" "$root/build/bin/mirl_report")
[ -n "$opponent" ] || needed+=("$right")
if [ -n "$server" ]; then needed+=("$server"); else needed+=("$root/build/bin/practice_server"); fi
for program in "${needed[@]}"; do
  if [ ! -x "$program" ]; then
    echo "evaluate.sh: $program is missing (our programs: build first with scripts/build.sh build)" >&2
    exit 2
  fi
done
for tool in parallel setsid base64; do
  if ! command -v "$tool" >/dev/null; then
    echo "evaluate.sh: $tool is missing (scripts/install_deps.sh installs what the project needs)" >&2
    exit 2
  fi
done
[ -n "$out" ] || out=$root/logs/evaluate-$(date +%Y%m%d-%H%M%S)
case "$out" in /*) ;; *) out=$(pwd)/$out ;; esac
mkdir -p "$out"
results=$out/results.txt
: >"$results"

alternate=$((1 - same_sides))
# Where this evaluation starts looking for free ports on a real server, so that two evaluations
# at once begin apart.
port_offset=$((RANDOM % 13000))
settings=$(declare -p cycles step_ms players left right out alternate server opponent left_options right_options synch \
  port_offset | base64 -w 0)

if [ -n "$server" ]; then
  echo "$matches matches of $cycles cycles on $server$([ "$synch" = 1 ] && echo " (synch mode)"), $jobs at a time"
else
  echo "$matches matches of $cycles cycles on the practice field ($step_ms ms$([ "$synch" = 1 ] && echo ", synch")), $jobs at a time"
fi
echo "team Left: $left${left_options:+ $left_options}"
if [ -n "$opponent" ]; then
  echo "team Right: $opponent"
else
  echo "team Right: $right${right_options:+ $right_options}"
fi
[ "$same_sides" = 1 ] || echo "team Left plays on the right side of the field in the even-numbered matches"
echo "game logs and outputs: $out"
remote=()
[ -n "$sshloginfile" ] && remote=(--sshloginfile "$sshloginfile")
# GNU parallel prints a match's line when it ends; the lines go to the results file and are shown
# as they come. Ctrl-C or SIGTERM: parallel passes SIGTERM to every match (and SIGKILL only after
# 10 s), and each match stops its teams, the opponent's whole process group and its server.
parallel --will-cite --jobs "$jobs" "${remote[@]}" --halt never --termseq TERM,10000,KILL,25 \
  "$root/scripts/evaluate.sh" --one-match {} "$settings" \
  ::: $(seq 1 "$matches") >"$results" 2>"$out/parallel.err" &
parallel_pid=$!
tail -n +1 -s 0.2 --pid="$parallel_pid" -f "$results" &
tail_pid=$!
on_interrupt() {
  trap - INT TERM HUP
  echo "interrupted: stopping every match"
  kill -TERM "$parallel_pid" 2>/dev/null
  wait "$parallel_pid" 2>/dev/null
  stop_opponents "$out"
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
stop_opponents "$out"
cat "$out/parallel.err" >&2
if [ "$status" -gt 100 ]; then
  # parallel itself was stopped (a Ctrl-C that reached it first): the matches were stopped too.
  echo "evaluation interrupted; the results so far: $results"
  exit 130
fi
summary "$results" "$same_sides"
