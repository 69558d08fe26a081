#!/usr/bin/env bash
# Times the field search of F4 for a term that never matches, through the search driver, over a
# generated 100 MB catalogue until the catalogue ends, side by side with `grep -c -i -F TERM` over
# the same file. Two searches: the title (category 2) and the annotation (category 5, with
# prequels and sequels parsed, so the search text is the lower-cased annotation).
# When tmux is installed, the same title search is also timed in the real qvl in an 80x25 tmux
# pane, from F4 to the end-of-file prompt, so the cost of asking the terminal for keys shows.
# Each figure is the median of RUNS paired runs, with the median of their ratios.
# Usage: bench/compare_search.sh [LAYOUT] [RUNS] [TERM]
#   LAYOUT: topics-comma (default), topics-plain, cassette or braille; RUNS: default 11;
#   TERM: default zqxjv (no generated catalogue holds it).
# BUILD_DIR (default build-release) names the Release build directory.
set -euo pipefail

layout=${1:-topics-comma}
runs=${2:-11}
term=${3:-zqxjv}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${BUILD_DIR:-$root/build-release}")  # the pane runs elsewhere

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

source "$root/bench/side_by_side.sh"

time_ns env LC_ALL=C grep -c -i -F "$term" "$catalogue" >/dev/null
if [[ $(cat "$work/out") != 0 ]]; then
  echo "the term $term occurs in the catalogue: choose another" >&2
  exit 1
fi
for category in 2 5; do
  time_ns "$search" "$catalogue" "$category" "$term" 200 --references >/dev/null
  [[ $(cat "$work/out") == "end of catalogue"* ]] || { echo "the search stopped early: $(cat "$work/out")" >&2; exit 1; }
done

megabytes=$(($(stat -c %s "$catalogue") / 1048576))
echo "== $layout, $megabytes MB, term $term, median of $runs paired runs, whole processes"
paired "title search vs grep -c -i -F" "$search" "$catalogue" 2 "$term" 200 -- \
  env LC_ALL=C grep -c -i -F "$term" "$catalogue"
paired "annotation search vs grep -c -i -F" "$search" "$catalogue" 5 "$term" 200 --references -- \
  env LC_ALL=C grep -c -i -F "$term" "$catalogue"
# The parse alone, every entry extracted, for what the search adds to it.
PAIR_NAMES="search parse" paired "title search vs the parse alone" "$search" "$catalogue" 2 "$term" 200 -- \
  "$parse" "$catalogue" 200

command -v tmux >/dev/null || { echo "== tmux is not installed: no timing in a terminal"; exit 0; }
echo "== F4 in qvl in an 80x25 tmux pane, title search, $runs runs (screen polled every 2 ms)"
# The sample lists with row 24 spoken and the parsed display; prequels and sequels not parsed.
sed 's/^\[config\] [0-9]*/[config] 00000010010000000/' "$root/examples/qvl.cfg" >"$work/qvl.cfg"
pane_socket=$sock
source "$root/bench/tmux_pane.sh"
tmux -S "$sock" new-session -d -x 80 -y 25 -s bench \
  "cd '$work' && QVL_SPEECH= '$build/qvl' catalogue.txt out.txt; sleep 600"
pane_wait_for "M1 M2 M3 M4"
pane_set_title_term "$term"
: >"$work/pane_runs"
for ((i = 1; i <= runs; i++)); do
  start=$(now_ns)
  pane_keys F4
  pane_wait_for "^Process complete" 10 0.002
  echo "run $i: $((($(now_ns) - start) / 1000000)) ms" | tee -a "$work/pane_runs"
  pane_keys c  # back to the first entry, where the search began
  for ((k = 0; k < 5000; k++)); do pane_text | grep -q "^Process complete" || break; sleep 0.002; done
done
echo "median: $(awk '{ print $3 }' "$work/pane_runs" | median) ms"
