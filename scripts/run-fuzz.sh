#!/usr/bin/env bash
# Builds the record file's fuzz target with clang and runs it for a bounded time.
# Usage: run-fuzz.sh BUILD_DIR [SECONDS]   (default 60 s; non-zero exit on a crash)
set -euo pipefail
out=${1:?usage: run-fuzz.sh BUILD_DIR [SECONDS]}
seconds=${2:-60}
repo=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)
bin="$out/record_file_fuzz"
clang++ -std=c++20 -g -O1 -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I "$repo" \
  "$repo/tests/fuzz/record_file_fuzz.cpp" "$repo/records/record_file.cpp" "$repo/platform/error.cpp" \
  "$repo/platform/regular_file.cpp" \
  -o "$bin"
# The seeds stay as they are; what the fuzzer finds goes into the build folder.
work="$out/fuzz-corpus"
mkdir -p "$work"
# The target saves real files now and then; each save syncs, so use memory.
base=/tmp
[ -w /dev/shm ] && base=/dev/shm
saves=$(mktemp -d "$base/tobrik2-fuzz.XXXXXX")
trap 'rm -rf "$saves"' EXIT
cd "$out"
status=0
TOBRIK_FUZZ_SAVE_DIR="$saves" "$bin" -max_total_time="$seconds" -max_len=4096 -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$out/" "$work" "$repo/tests/fuzz/corpus" || status=$?
exit $status
