#!/usr/bin/env bash
# Runs the tests of the real binary in a real X window under Xvfb.
# Usage: run-xvfb-tests.sh PATH/TO/tobrik2
set -euo pipefail
binary=$(realpath "$1")
repo=$(cd "$(dirname "$0")/.." && pwd)
# A free display number.
for n in $(seq 90 140); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { disp=$n; break; }
done
Xvfb ":$disp" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
trap 'kill $xpid 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$disp" ] && break; sleep 0.1; done
export DISPLAY=":$disp"
export SDL_AUDIODRIVER=dummy
status=0
for t in "$repo"/tests/xvfb/test_*.py; do
  echo "== $(basename "$t")"
  if ! /usr/bin/python3 "$t" "$binary" "$repo"; then
    echo "FAILED: $(basename "$t")"
    status=1
  fi
done
exit $status
