#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each over its seed corpus for a while.
#   scripts/fuzz.sh [RUNS_PER_TARGET]   (default 20000 runs each; 0 runs forever per target)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-20000}
"$root/scripts/install_deps.sh"
if ! log=$(CXX=clang++ "$root/scripts/build.sh" build-fuzz -DMIRL_FUZZ=ON -DMIRL_TESTS=OFF -DMIRL_BENCH=OFF \
  -DCMAKE_CXX_COMPILER=clang++ 2>&1); then
  echo "$log" | grep -v '^\[' | tail -n 60
  echo "fuzz build failed"
  exit 1
fi
for target in "$root"/build-fuzz/fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$root/fuzz/corpus/$name"
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  echo "== $name"
  if ! "$target" -runs="$runs" -max_len=8192 -artifact_prefix="$root/build-fuzz/$name-" "$work" >"$work.log" 2>&1; then
    tail -n 40 "$work.log"
    echo "fuzz target $name failed"
    failed=1
  else
    grep -E '^#[0-9]+.*DONE' "$work.log" || tail -n 2 "$work.log"
  fi
  rm -rf "$work" "$work.log"
done
exit "${failed:-0}"
