#!/usr/bin/env bash
# A thousand generated levels across every difficulty: made and proven by --generate, then read back
# from their files and proven again by --check-levels DIR. Prints the generator's summary.
#   generate-check.sh WAYMARK [COUNT]
set -euo pipefail
waymark=$1
count=${2:-1000}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$waymark" --generate "$count" --seed 1 --out "$dir/levels" >"$dir/table.txt"
tail -n 2 "$dir/table.txt"
"$waymark" --check-levels "$dir/levels" >"$dir/check.txt" || { grep -v " ok " "$dir/check.txt"; exit 1; }
tail -n 1 "$dir/check.txt"
