#!/usr/bin/env bash
# Puts a section into bench/results.md: FILE starts with the section's "## "
# heading; it replaces the section of that heading where there is one, and
# goes at the end otherwise. Each benchmark script writes its own section.
#   bench/section.sh FILE
set -euo pipefail
results=$(dirname "$0")/results.md
heading=$(head -n 1 "$1")
[[ $heading == "## "* ]] || { echo "section.sh: $1 does not start with a \"## \" heading" >&2; exit 2; }
[ -f "$results" ] || printf '# Benchmark results\n\nEach section is written by the script that it names.\n' >"$results"
new=$(mktemp)
trap 'rm -f "$new"' EXIT
awk -v file="$1" -v heading="$heading" '
  function section() { while ((getline line < file) > 0) print line; print ""; placed = 1 }
  /^## / { skipping = ($0 == heading); if (skipping) section() }
  !skipping { print }
  END { if (!placed) { print ""; section() } }
' "$results" | cat -s | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' >"$new"
cp "$new" "$results"
