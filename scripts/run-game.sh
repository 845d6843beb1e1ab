#!/usr/bin/env bash
# Starts the game in its own game folder, whose data/ is filled from the
# repository's data/ only where a file is missing, so a rebuild never
# overwrites the record file and playing never dirties the repository.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$repo/build}")
game=$build/game
mkdir -p "$game/data"
for f in "$repo"/data/*; do
  [ -e "$game/data/$(basename "$f")" ] || cp "$f" "$game/data/"
done
cd "$game"
exec "$build/tobrik2"
