#!/usr/bin/env bash
# The shelf, timed: a folder of ISSUES generated catalogues of MB megabytes each (topics-comma,
# 200 names), listed as the shelf lists it and searched as F4 on the shelf searches it
# (qvl_shelf_search: ShelfSearch with its look ahead, through the long-move driver), for a title
# term that occurs nowhere, side by side with `rg -c -i -F TERM FOLDER` as whole processes (RUNS
# pairs, medians and the median of the per-pair ratios). Then, from the same program's own
# clock: the listing alone, the search alone, and the first hit when the newest issue holds the
# term in its last entry; the peak resident size for 10, 100 and 1000 issues of 0.2 MB and 100 of
# 2 MB; and a shelf
# of 20 generated web issues (listed by their heads, converted whole by the search). With tmux
# installed, F4 on the shelf in the real qvl in an 80x25 pane, until "no hits" shows.
# Usage: bench/compare_shelf.sh [RUNS] [ISSUES] [MB] [TERM]
#   defaults: 11 runs, 100 issues of 2 MB, the term zqxjv (no generated catalogue holds it).
# BUILD_DIR (default build-release) names the Release build directory.
set -euo pipefail

runs=${1:-11}
issues=${2:-100}
megabytes=${3:-2}
term=${4:-zqxjv}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${BUILD_DIR:-$root/build-release}")  # the pane runs elsewhere

echo "== building Release in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQVL_BUILD_TESTS=OFF \
  -DQVL_BUILD_BENCH=ON >/dev/null
make -C "$build" -j"$(nproc)" qvl_gen_catalog qvl_gen_web_issue qvl_shelf_search qvl >/dev/null
gen=$build/bench/qvl_gen_catalog
shelf_search=$build/bench/qvl_shelf_search
command -v rg >/dev/null || { echo "ripgrep is not installed (Debian package ripgrep)" >&2; exit 1; }

work=$(mktemp -d)
sock=$work/tmux.sock
trap 'tmux -S "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
source "$root/bench/side_by_side.sh"

# make_shelf FOLDER COUNT MB: COUNT copies of one generated issue, issue001.txt on.
make_shelf() {
  mkdir -p "$1"
  "$gen" topics-comma "$3" 200 "$work/one.txt"
  for ((k = 1; k <= $2; k++)); do cp "$work/one.txt" "$(printf '%s/issue%03d.txt' "$1" "$k")"; done
}
make_shelf "$work/shelf" "$issues" "$megabytes"
cat "$work"/shelf/* >/dev/null  # every run reads the issues from the page cache
if [[ $(LC_ALL=C grep -c -i -F "$term" "$work/one.txt") != 0 ]]; then
  echo "the term $term occurs in the issues: choose another" >&2
  exit 1
fi

echo "== $issues issues of $megabytes MB, title term $term, median of $runs paired runs, whole processes"
paired "list and search the shelf vs rg -c -i -F" "$shelf_search" "$work/shelf" 2 "$term" -- \
  rg -c -i -F "$term" "$work/shelf"

# figure NAME PATTERN COMMAND...: the median over RUNS runs of the number PATTERN picks out of
# the program's own output (its clock, not the process's).
figure() {
  local name=$1 pattern=$2
  shift 2
  for ((i = 1; i <= runs; i++)); do "$@" | sed -nE "s/.*$pattern.*/\1/p"; done | median |
    awk -v n="$name" '{ printf "%-46s %8.2f ms\n", n, $1 }'
}
echo "== the program's own clock, median of $runs runs"
figure "listing the shelf (each file's header)" "listed [0-9]+ issues \([0-9]+ rows\) in ([0-9.]+) ms" \
  "$shelf_search" "$work/shelf"
figure "F4 on the shelf, a term that occurs nowhere" "searched in ([0-9.]+) ms" \
  "$shelf_search" "$work/shelf" 2 "$term"
printf '\r\nZqxjv at the End of the Shelf RC 98765432\r\nby Ida Fairbrook\r\nNarrated by Patrick Hollis\r\n1 cassette\r\nThe last book.\r\n\r\n' \
  >>"$work/shelf/issue001.txt"
figure "F4, the newest issue's last entry holds it: first hit" "first hit after ([0-9.]+) ms" \
  "$shelf_search" "$work/shelf" 2 "$term"

echo "== peak resident size (KiB): listing alone, and listing and searching"
for shape in "10 0.2" "100 0.2" "1000 0.2" "100 2"; do
  read -r count size <<<"$shape"
  rm -rf "$work/sized"
  make_shelf "$work/sized" "$count" "$size"
  listed=$("$shelf_search" "$work/sized" | sed -nE 's/peak resident ([0-9]+) KiB/\1/p')
  searched=$("$shelf_search" "$work/sized" 2 "$term" | sed -nE 's/peak resident ([0-9]+) KiB/\1/p')
  echo "$count issues of $size MB: listed $listed, searched $searched"
done
rm -rf "$work/sized"

echo "== 20 generated web issues of $megabytes MB"
mkdir -p "$work/web"
"$build/bench/qvl_gen_web_issue" "$megabytes" "$work/one.html"
for ((k = 1; k <= 20; k++)); do cp "$work/one.html" "$(printf '%s/issue%03d.html' "$work/web" "$k")"; done
figure "listing (the head of each page converted)" "listed [0-9]+ issues \([0-9]+ rows\) in ([0-9.]+) ms" \
  "$shelf_search" "$work/web"
figure "F4, a term that occurs nowhere (pages converted)" "searched in ([0-9.]+) ms" \
  "$shelf_search" "$work/web" 2 "$term"

command -v tmux >/dev/null || { echo "== tmux is not installed: no timing in a terminal"; exit 0; }
echo "== F4 on the shelf in qvl in an 80x25 tmux pane, $runs runs (screen polled every 2 ms)"
rm -f "$work/shelf/issue001.txt"
cp "$work/one.txt" "$work/shelf/issue001.txt"
sed 's/^\[config\] [0-9]*/[config] 000000100100000000/' "$root/examples/qvl.cfg" >"$work/qvl.cfg"
pane_socket=$sock
source "$root/bench/tmux_pane.sh"
tmux -S "$sock" new-session -d -x 80 -y 25 -s bench \
  "cd '$work' && QVL_SPEECH= '$build/qvl' shelf out.txt; sleep 600"
pane_wait_for "^Shelf: $issues issues"
pane_set_title_term "$term"
: >"$work/pane_runs"
for ((i = 1; i <= runs; i++)); do
  pane_keys Down  # row 24 is drawn anew, so "no hits" is the search's
  pane_wait_for "^[^T]" 10 0.002
  start=$(now_ns)
  pane_keys F4
  pane_wait_for "^no hits$" 10 0.002
  echo "run $i: $((($(now_ns) - start) / 1000000)) ms" | tee -a "$work/pane_runs"
done
echo "median: $(awk '{ print $3 }' "$work/pane_runs" | median) ms"
