#!/usr/bin/env bash
# The full soak: 10000 rounds of the random player, split over parallel
# shards with seeds that do not overlap.
# Usage: run-soak.sh BUILD_DIR [ROUNDS] [SHARDS]   (defaults 10000 and 8)
set -euo pipefail
build=${1:?usage: run-soak.sh BUILD_DIR [ROUNDS] [SHARDS]}
rounds=${2:-10000}
shards=${3:-8}
bin="$build/harness_tests"
[ -x "$bin" ] || { echo "no $bin; build the target harness_tests first" >&2; exit 2; }
per=$(( (rounds + shards - 1) / shards ))
# Each session of ten rounds takes the next seed, so shards start this far apart.
spacing=$(( per / 10 + 1 ))
logs=$(mktemp -d /tmp/tobrik2-soak.XXXXXX)
pids=()
left=$rounds
for k in $(seq 0 $((shards - 1))); do
  n=$(( left < per ? left : per ))
  [ "$n" -gt 0 ] || break
  left=$(( left - n ))
  TOBRIK_SOAK_ROUNDS=$n TOBRIK_SOAK_SEED=$(( 1 + k * spacing )) \
    "$bin" --gtest_filter='Soak.*' >"$logs/shard$k.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    status=1
    echo "== shard $i failed:"
    grep -v '^\[' "$logs/shard$i.log" | head -200
  fi
done
grep -h '^soak:' "$logs"/shard*.log
echo "logs in $logs"
exit $status
