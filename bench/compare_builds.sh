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

source "$(dirname "$0")/side_by_side.sh"
PAIR_NAMES="new base"
# builds NAME PROGRAM ARGS...: PROGRAM of both builds with the same arguments (ratio new / base).
builds() {
  local name=$1 program=$2
  shift 2
  paired "$name" "$new/$program" "$@" -- "$base/$program" "$@"
}

echo "== $layout, 100 MB, median of $runs paired runs"
builds "full scan (jump past the end)" qvl_parse_file "$catalogue" 200 --jump
builds "full parse" qvl_parse_file "$catalogue" 200
builds "F4 title zqxjv" qvl_search_file "$catalogue" 2 zqxjv
builds "F4 number 'RC 98765432'" qvl_search_file "$catalogue" 1 "RC 98765432"
builds "auto-search 50 terms" qvl_auto_search_file "$catalogue" "$work/terms50"
builds "auto-search 500 terms" qvl_auto_search_file "$catalogue" "$work/terms500"
