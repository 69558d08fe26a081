#!/usr/bin/env bash
# Times the field search of F4 for a term that never matches, through the search driver, over a
# generated 100 MB catalogue until the catalogue ends, side by side with `grep -c -i -F TERM` over
# the same file. Two searches: the title (category 2) and the annotation (category 5, with
# prequels and sequels parsed, so the search text is the lower-cased annotation).
# Usage: bench/compare_search.sh [LAYOUT] [RUNS] [TERM]
#   LAYOUT: topics-comma (default), topics-plain, cassette or braille; RUNS: default 7;
#   TERM: default zqxjv (no generated catalogue holds it).
# BUILD_DIR (default build-release) names the Release build directory.
set -euo pipefail

layout=${1:-topics-comma}
runs=${2:-7}
term=${3:-zqxjv}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-release}

echo "== building Release in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQVL_BUILD_TESTS=OFF \
  -DQVL_BUILD_BENCH=ON -DQVL_WERROR=OFF >/dev/null
make -C "$build" -j"$(nproc)" qvl_gen_catalog qvl_search_file >/dev/null
gen=$build/bench/qvl_gen_catalog
search=$build/bench/qvl_search_file

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
catalogue=$work/catalogue.txt
"$gen" "$layout" 100 200 "$catalogue"
cat "$catalogue" >/dev/null  # every run reads it from the page cache

now_ns() { date +%s%N; }

# best_of COMMAND...: the shortest wall time of RUNS runs of a whole process, in nanoseconds;
# the output of the last run is left in $work/out.
best_of() {
  local best= start took
  for ((i = 1; i <= runs; i++)); do
    start=$(now_ns)
    "$@" >"$work/out" || [[ $? -eq 1 ]]  # grep says 1 when no line matched
    took=$(($(now_ns) - start))
    [[ -z $best || $took -lt $best ]] && best=$took
  done
  echo "$best"
}

# Written to a file: GNU grep stops at the first match when its output is /dev/null.
grep_ns=$(best_of env LC_ALL=C grep -c -i -F "$term" "$catalogue")
grep_count=$(cat "$work/out")
if [[ $grep_count != 0 ]]; then
  echo "the term $term occurs in the catalogue: choose another" >&2
  exit 1
fi

title_ns=$(best_of "$search" "$catalogue" 2 "$term" 200)
title_out=$(cat "$work/out")
annotation_ns=$(best_of "$search" "$catalogue" 5 "$term" 200 --references)
annotation_out=$(cat "$work/out")
for out in "$title_out" "$annotation_out"; do
  [[ $out == "end of catalogue"* ]] || { echo "the search stopped early: $out" >&2; exit 1; }
done

megabytes=$(($(stat -c %s "$catalogue") / 1048576))
echo "== $layout, $megabytes MB, term $term, best of $runs runs, whole processes"
echo "title search:      $title_out"
echo "annotation search: $annotation_out"
awk -v t="$title_ns" -v a="$annotation_ns" -v g="$grep_ns" 'BEGIN {
  printf "title search %.3f s   annotation search %.3f s   grep -c -i -F %.3f s\n",
    t / 1e9, a / 1e9, g / 1e9
  printf "title/grep %.2f   annotation/grep %.2f\n", t / g, a / g }'
