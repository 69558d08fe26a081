#!/usr/bin/env bash
# Two builds of qvl side by side on the same generated 100 MB catalogue (200 names, with the last
# entry of compare_peers.sh): RUNS pairs of whole processes per operation, the order of the two
# swapped every pair, printing the median of each side and the median of the per-pair ratios
# (new / base). The operations are those of compare_peers.sh: the full scan (a jump past the
# last entry), the full parse, F4 for a title term that never occurs and for the book number only
# the last entry holds, and the auto-search with 50 and 500 terms none of which occurs.
# Usage: bench/compare_builds.sh BASE_BENCH_DIR NEW_BENCH_DIR [LAYOUT] [RUNS]; each directory
# holds qvl_gen_catalog, qvl_parse_file, qvl_search_file and qvl_auto_search_file of a Release
# build (for instance build-release/bench of two checkouts).
set -euo pipefail

base=$1
new=$2
layout=${3:-topics-comma}
runs=${4:-21}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
catalogue=$work/catalogue.txt
"$new/qvl_gen_catalog" "$layout" 100 200 "$catalogue"
printf 'Last Entry RC 98765432\r\nby Nobody\r\nRead by Noone\r\n1 cassette\r\nThe end.\r\n\r\n' \
  >>"$catalogue"
cat "$catalogue" >/dev/null
bash "$(dirname "$0")/made_up_terms.sh" "$work"

now_ns() { date +%s%N; }
time_ns() {
  local start
  start=$(now_ns)
  "$@" >/dev/null
  echo $(($(now_ns) - start))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# paired NAME PROGRAM ARGS...: PROGRAM of both builds with the same arguments.
paired() {
  local name=$1 program=$2 b n
  shift 2
  : >"$work/pairs"
  for ((i = 0; i < runs; i++)); do
    if ((i % 2)); then
      b=$(time_ns "$base/$program" "$@")
      n=$(time_ns "$new/$program" "$@")
    else
      n=$(time_ns "$new/$program" "$@")
      b=$(time_ns "$base/$program" "$@")
    fi
    echo "$b $n" >>"$work/pairs"
  done
  local bm nm rm
  bm=$(awk '{ print $1 }' "$work/pairs" | median)
  nm=$(awk '{ print $2 }' "$work/pairs" | median)
  rm=$(awk '{ print $2 / $1 }' "$work/pairs" | median)
  awk -v n="$name" -v b="$bm" -v q="$nm" -v r="$rm" \
    'BEGIN { printf "%-34s base %7.1f ms   new %7.1f ms   new/base %.3f\n", n, b / 1e6, q / 1e6, r }'
}

echo "== $layout, 100 MB, median of $runs paired runs"
paired "full scan (jump past the end)" qvl_parse_file "$catalogue" 200 --jump
paired "full parse" qvl_parse_file "$catalogue" 200
paired "F4 title zqxjv" qvl_search_file "$catalogue" 2 zqxjv
paired "F4 number 'RC 98765432'" qvl_search_file "$catalogue" 1 "RC 98765432"
paired "auto-search 50 terms" qvl_auto_search_file "$catalogue" "$work/terms50"
paired "auto-search 500 terms" qvl_auto_search_file "$catalogue" "$work/terms500"
