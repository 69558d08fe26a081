#!/usr/bin/env bash
# Times a full parse of a generated 100 MB catalogue against `grep -c -F ' RC '` over the same
# file, side by side (the median of RUNS paired runs and of their ratios), and compares the
# peak resident size of a parse of a 1 MB and a 200 MB catalogue.
# Usage: bench/compare_grep.sh [LAYOUT] [RUNS]
#   LAYOUT: topics-comma (default), topics-plain, cassette or braille; RUNS: default 11.
# BUILD_DIR (default build-release) names the Release build directory.
set -euo pipefail

layout=${1:-topics-comma}
runs=${2:-11}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${BUILD_DIR:-$root/build-release}")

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

source "$root/bench/side_by_side.sh"
echo "== $layout, $(($(stat -c %s "$catalogue") / 1048576)) MB, median of $runs paired runs, whole processes"
# Braille Book Review catalogues use BR: there grep matches no line.
paired "full parse vs grep -c -F ' RC '" "$parse" "$catalogue" 200 -- \
  env LC_ALL=C grep -c -F ' RC ' "$catalogue"

echo "== peak resident size"
"$gen" "$layout" 1 200 "$work/small.txt"
"$gen" "$layout" 200 200 "$work/large.txt"
rss() { /usr/bin/time -f %M "$parse" "$1" 200 2>&1 >/dev/null | tail -1; }
small=$(rss "$work/small.txt")
large=$(rss "$work/large.txt")
echo "1 MB catalogue: $small KiB   200 MB catalogue: $large KiB   difference: $((large - small)) KiB"
