#!/usr/bin/env bash
# Runs every media generator twice and checks that both runs give the same
# bytes, and the same bytes as the media committed in the repository.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
a=$(mktemp -d) b=$(mktemp -d)
trap 'rm -rf "$a" "$b"' EXIT
for gen in "$@"; do
  "$gen" "$a" >/dev/null
  "$gen" "$b" >/dev/null
done
diff -r "$a" "$b"
status=0
while IFS= read -r f; do
  rel=${f#"$a"/}
  if ! cmp -s "$f" "$repo/$rel"; then
    echo "differs from the committed file: $rel"
    status=1
  fi
done < <(find "$a" -type f)
[ $status -eq 0 ] && echo "media: $(find "$a" -type f | wc -l) files, deterministic and as committed"
exit $status
