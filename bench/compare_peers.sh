#!/usr/bin/env bash
# qvl against the fastest tools, side by side: each figure is the median of RUNS paired runs
# (qvl and its peer back to back, as whole processes, which goes first swapped every pair),
# with the median of the per-pair ratios. Over a generated 100 MB catalogue (200 names), read
# from the page cache:
#   full scan      qvl_parse_file --jump (a jump past the last entry)
#                                                      rg -c -F ' RC ', wc -l, grep -c -F ' RC '
#   full parse     qvl_parse_file (every entry extracted, as Enter does)   rg -c -F ' RC '
#   F4 title       qvl_search_file 2 zqxjv             rg -c -i -F zqxjv
#   F4 number      qvl_search_file 1 'RC 98765432'     rg -c -F 'RC 98765432' (an entry added last)
#   auto-search    qvl_auto_search_file, 1, 50, 200 and 500 terms none of which occurs
#                                                      rg -c -i -F -e T1 ... -e T50, rg -f (500)
# and over a generated 1 GB catalogue: the full scan against rg -c -F ' RC ' and wc -l, PgUp at the
# last entry (qvl_back_move, its own median of paired presses) and the peak resident size of a
# full scan (1 MB and 1 GB catalogues).
# Needs ripgrep (Debian package ripgrep), GNU grep, coreutils and /usr/bin/time.
# Usage: bench/compare_peers.sh [LAYOUT] [RUNS]; BUILD_DIR (default build-release).
set -euo pipefail

layout=${1:-topics-comma}
runs=${2:-11}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${BUILD_DIR:-$root/build-release}")
for tool in rg grep wc /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "compare_peers.sh: $tool is missing" >&2; exit 1; }
done

echo "== building Release in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQVL_BUILD_TESTS=OFF \
  -DQVL_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j4 --target qvl_gen_catalog qvl_parse_file qvl_search_file \
  qvl_auto_search_file qvl_back_move >/dev/null
bin=$build/bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
catalogue=$work/catalogue.txt
"$bin/qvl_gen_catalog" "$layout" 100 200 "$catalogue"
cat "$catalogue" >/dev/null

# Terms that no generated catalogue holds: made-up names.
bash "$root/bench/made_up_terms.sh" "$work"
rg_terms=()
while read -r term; do rg_terms+=(-e "$term"); done <"$work/terms50"
if rg -q -i -F "${rg_terms[@]}" "$catalogue" || rg -q -i -F -f "$work/terms500" "$catalogue"; then
  echo "compare_peers.sh: a made-up term occurs in the catalogue" >&2
  exit 1
fi
# A last entry with a book number that only it holds (generated numbers repeat).
last_number="RC 98765432"
printf 'Last Entry %s\r\nby Nobody\r\nRead by Noone\r\n1 cassette\r\nThe end.\r\n\r\n' \
  "$last_number" >>"$catalogue"
[[ $(rg -c -F "$last_number" "$catalogue") == 1 ]] || { echo "last number not unique" >&2; exit 1; }

source "$root/bench/side_by_side.sh"

echo "== $layout, 100 MB, median of $runs paired runs"
paired "full scan vs rg -c -F ' RC '" "$bin/qvl_parse_file" "$catalogue" 200 --jump -- \
  env LC_ALL=C rg -c -F ' RC ' "$catalogue"
paired "full scan vs wc -l" "$bin/qvl_parse_file" "$catalogue" 200 --jump -- wc -l "$catalogue"
paired "full scan vs grep -c -F ' RC '" "$bin/qvl_parse_file" "$catalogue" 200 --jump -- \
  env LC_ALL=C grep -c -F ' RC ' "$catalogue"
paired "full parse vs rg -c -F ' RC '" "$bin/qvl_parse_file" "$catalogue" 200 -- \
  env LC_ALL=C rg -c -F ' RC ' "$catalogue"
paired "F4 title zqxjv vs rg -c -i -F" "$bin/qvl_search_file" "$catalogue" 2 zqxjv -- \
  env LC_ALL=C rg -c -i -F zqxjv "$catalogue"
paired "F4 number '$last_number' vs rg -c -F" "$bin/qvl_search_file" "$catalogue" 1 "$last_number" -- \
  env LC_ALL=C rg -c -F "$last_number" "$catalogue"
paired "auto-search 50 terms vs rg -c -i -F -e x50" "$bin/qvl_auto_search_file" "$catalogue" \
  "$work/terms50" -- env LC_ALL=C rg -c -i -F "${rg_terms[@]}" "$catalogue"
paired "auto-search 50 terms vs F4 title" "$bin/qvl_auto_search_file" "$catalogue" "$work/terms50" -- \
  "$bin/qvl_search_file" "$catalogue" 2 zqxjv
paired "auto-search 1 term vs F4 title" "$bin/qvl_auto_search_file" "$catalogue" "$work/terms1" -- \
  "$bin/qvl_search_file" "$catalogue" 2 zqxjv
paired "auto-search 200 terms vs F4 title" "$bin/qvl_auto_search_file" "$catalogue" \
  "$work/terms200" -- "$bin/qvl_search_file" "$catalogue" 2 zqxjv
paired "auto-search 500 terms vs F4 title" "$bin/qvl_auto_search_file" "$catalogue" \
  "$work/terms500" -- "$bin/qvl_search_file" "$catalogue" 2 zqxjv
paired "auto-search 500 terms vs rg -c -i -F -f" "$bin/qvl_auto_search_file" "$catalogue" \
  "$work/terms500" -- env LC_ALL=C rg -c -i -F -f "$work/terms500" "$catalogue"

echo "== 1 GB"
rm -f "$catalogue"
"$bin/qvl_gen_catalog" "$layout" 1000 200 "$work/large.txt"
cat "$work/large.txt" >/dev/null
paired "1 GB full scan vs rg -c -F ' RC '" "$bin/qvl_parse_file" "$work/large.txt" 200 --jump -- \
  env LC_ALL=C rg -c -F ' RC ' "$work/large.txt"
paired "1 GB full scan vs wc -l" "$bin/qvl_parse_file" "$work/large.txt" 200 --jump -- wc -l "$work/large.txt"
"$bin/qvl_back_move" "$work/large.txt" "$runs"
tail_ns=$(for ((i = 0; i < runs; i++)); do time_ns tail -n 20 "$work/large.txt"; done | median)
awk -v t="$tail_ns" 'BEGIN { printf "tail -n 20 (whole process, median): %.1f ms\n", t / 1e6 }'
"$bin/qvl_gen_catalog" "$layout" 1 200 "$work/small.txt"
rss() { /usr/bin/time -f %M "$bin/qvl_parse_file" "$1" 200 --jump 2>&1 >/dev/null | tail -1; }
small=$(for ((i = 0; i < 5; i++)); do rss "$work/small.txt"; done | median)
large=$(for ((i = 0; i < 5; i++)); do rss "$work/large.txt"; done | median)
echo "peak resident size of a full scan (median of 5): 1 MB $small KiB   1 GB $large KiB"
