#!/usr/bin/env bash
# Times a full parse of a generated 100 MB catalogue against `grep -c -F ' RC '` over the same
# file, side by side, and compares the peak resident size of a parse of a 1 MB and a 200 MB
# catalogue. Usage: bench/compare_grep.sh [LAYOUT] [RUNS]
#   LAYOUT: topics-comma (default), topics-plain, cassette or braille; RUNS: default 7.
# BUILD_DIR (default build-release) names the Release build directory.
set -euo pipefail

layout=${1:-topics-comma}
runs=${2:-7}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-release}

echo "== building Release in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQVL_BUILD_TESTS=OFF \
  -DQVL_BUILD_BENCH=ON >/dev/null
make -C "$build" -j"$(nproc)" qvl_gen_catalog qvl_parse_file >/dev/null
gen=$build/bench/qvl_gen_catalog
parse=$build/bench/qvl_parse_file

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
catalogue=$work/catalogue.txt
"$gen" "$layout" 100 200 "$catalogue"
cat "$catalogue" >/dev/null  # both read it from the page cache

now_ns() { date +%s%N; }
best_parse=
best_grep=
for ((i = 1; i <= runs; i++)); do
  start=$(now_ns)
  "$parse" "$catalogue" 200 >"$work/parse.out"
  took=$(($(now_ns) - start))
  [[ -z $best_parse || $took -lt $best_parse ]] && best_parse=$took
  start=$(now_ns)
  # Written to a file: GNU grep stops at the first match when its output is /dev/null.
  # Exit status 1 only says that no line matched (Braille Book Review catalogues use BR).
  LC_ALL=C grep -c -F ' RC ' "$catalogue" >"$work/grep.out" || [[ $? -eq 1 ]]
  took=$(($(now_ns) - start))
  [[ -z $best_grep || $took -lt $best_grep ]] && best_grep=$took
done

echo "== $layout, $(($(stat -c %s "$catalogue") / 1048576)) MB, best of $runs runs, whole processes"
echo "parser: $(cat "$work/parse.out")"
echo "grep:   $(cat "$work/grep.out") matching lines"
awk -v p="$best_parse" -v g="$best_grep" 'BEGIN {
  printf "full parse %.3f s   grep -c -F %.3f s   parse/grep %.2f\n", p / 1e9, g / 1e9, p / g }'

echo "== peak resident size"
"$gen" "$layout" 1 200 "$work/small.txt"
"$gen" "$layout" 200 200 "$work/large.txt"
rss() { /usr/bin/time -f %M "$parse" "$1" 200 2>&1 >/dev/null | tail -1; }
small=$(rss "$work/small.txt")
large=$(rss "$work/large.txt")
echo "1 MB catalogue: $small KiB   200 MB catalogue: $large KiB   difference: $((large - small)) KiB"
