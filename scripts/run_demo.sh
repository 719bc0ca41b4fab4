#!/usr/bin/env bash
# Installs what is missing, builds, and runs one player against the stand-in server, which replays
# the server's side of a recorded session. Prints what the player received and sent.
#   scripts/run_demo.sh [CYCLES]        (default 100 cycles of the recorded session)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cycles=${1:-100}
"$root/scripts/install_deps.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${server_pid:-}" ] && kill "$server_pid" 2>/dev/null || true' EXIT
echo "building into build/ (the first build takes a few minutes) ..."
if ! "$root/scripts/build.sh" build >"$work/build.log" 2>&1; then
  echo "the build failed; its last lines:"
  tail -n 40 "$work/build.log"
  exit 1
fi
bin="$root/build/bin"

"$bin/practice_server" --port 0 --replay "$root/tests/data/sessions/two_a_side.tsv" L2 \
  --cycles "$cycles" --silent-after --record "$work/transcript.tsv" --record-all >"$work/server.out" &
server_pid=$!
for _ in $(seq 100); do
  port=$(sed -n 's/^listening on port \([0-9]*\).*/\1/p' "$work/server.out")
  [ -n "$port" ] && break
  sleep 0.05
done
echo "stand-in server on port $port, replaying $cycles cycles of player L2 of two_a_side.tsv"
"$bin/mirl_player" -p "$port" -t Probe >"$work/player.out" 2>"$work/player.err" || true
wait "$server_pid" || true
server_pid=

echo "--- player standard output"
cat "$work/player.out"
echo "--- player standard error (first lines)"
head -n 20 "$work/player.err"
echo "--- datagrams (ms, direction, tag, text): first and last lines"
head -n 12 "$work/transcript.tsv" | cut -c1-160
echo "..."
tail -n 6 "$work/transcript.tsv" | cut -c1-160
echo "--- what the player sent (registration, view-mode changes, bye)"
grep $'\tsend\t' "$work/transcript.tsv" | cut -f1,4 | head -n 40
echo "--- counts"
printf 'received from the server: %s\n' "$(grep -c $'\trecv\t' "$work/transcript.tsv" || true)"
printf 'sent by the player:       %s\n' "$(grep -c $'\tsend\t' "$work/transcript.tsv" || true)"
