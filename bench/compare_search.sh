#!/usr/bin/env bash
# Times the field search of F4 for a term that never matches, through the search driver, over a
# generated 100 MB catalogue until the catalogue ends, side by side with `grep -c -i -F TERM` over
# the same file. Two searches: the title (category 2) and the annotation (category 5, with
# prequels and sequels parsed, so the search text is the lower-cased annotation).
# When tmux is installed, the same title search is also timed in the real qvl in an 80x25 tmux
# pane, from F4 to the end-of-file prompt, so the cost of asking the terminal for keys shows.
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
  -DQVL_BUILD_BENCH=ON >/dev/null
make -C "$build" -j"$(nproc)" qvl_gen_catalog qvl_search_file qvl_parse_file qvl >/dev/null
gen=$build/bench/qvl_gen_catalog
search=$build/bench/qvl_search_file
parse=$build/bench/qvl_parse_file

work=$(mktemp -d)
sock=$work/tmux.sock
trap 'tmux -S "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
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
# The parse alone, as a jump to the last entry does it, for what the search adds to it.
parse_ns=$(best_of "$parse" "$catalogue" 200)
parse_references_ns=$(best_of "$parse" "$catalogue" 200 --references)
for out in "$title_out" "$annotation_out"; do
  [[ $out == "end of catalogue"* ]] || { echo "the search stopped early: $out" >&2; exit 1; }
done

megabytes=$(($(stat -c %s "$catalogue") / 1048576))
echo "== $layout, $megabytes MB, term $term, best of $runs runs, whole processes"
echo "title search:      $title_out"
echo "annotation search: $annotation_out"
awk -v t="$title_ns" -v a="$annotation_ns" -v g="$grep_ns" -v p="$parse_ns" \
  -v r="$parse_references_ns" 'BEGIN {
  printf "title search %.3f s   annotation search %.3f s   grep -c -i -F %.3f s\n",
    t / 1e9, a / 1e9, g / 1e9
  printf "title/grep %.2f   annotation/grep %.2f\n", t / g, a / g
  printf "parse alone %.3f s, with prequels and sequels %.3f s\n", p / 1e9, r / 1e9 }'

command -v tmux >/dev/null || { echo "== tmux is not installed: no timing in a terminal"; exit 0; }
echo "== F4 in qvl in an 80x25 tmux pane, title search, $runs runs (screen polled every 2 ms)"
# The sample lists with row 24 spoken and the parsed display; prequels and sequels not parsed.
sed 's/^\[config\] [0-9]*/[config] 00000010010000000/' "$root/examples/qvl.cfg" >"$work/qvl.cfg"
pane() { tmux -S "$sock" capture-pane -p -t bench; }
keys() { tmux -S "$sock" send-keys -t bench "$@"; }
wait_for() {
  for ((k = 0; k < 5000; k++)); do pane | grep -Eq -- "$1" && return 0; sleep 0.002; done
  echo "timed out waiting for: $1" >&2
  exit 1
}
tmux -S "$sock" new-session -d -x 80 -y 25 -s bench \
  "cd '$work' && QVL_SPEECH= '$build/qvl' catalogue.txt out.txt; sleep 600"
wait_for "M1 M2 M3 M4"
keys F3
wait_for "SEARCH MENU"
keys Down Enter
wait_for "^TITLE SEARCH:"
keys "$term" Enter
wait_for "^TITLE +$term"
keys Escape
wait_for "^TITLE: $term"
for ((i = 1; i <= runs; i++)); do
  start=$(now_ns)
  keys F4
  wait_for "^Process complete"
  echo "run $i: $((($(now_ns) - start) / 1000000)) ms"
  keys c  # back to the first entry, where the search began
  for ((k = 0; k < 5000; k++)); do pane | grep -q "^Process complete" || break; sleep 0.002; done
done
