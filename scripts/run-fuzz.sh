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
  -o "$bin"
# The seeds stay as they are; what the fuzzer finds goes into the build folder.
work="$out/fuzz-corpus"
mkdir -p "$work"
cd "$out"
exec "$bin" -max_total_time="$seconds" -max_len=4096 -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$out/" "$work" "$repo/tests/fuzz/corpus"
