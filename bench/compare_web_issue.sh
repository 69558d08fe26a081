#!/usr/bin/env bash
# Opening a web issue and a PDF issue, side by side with what their libraries alone cost: the
# time to the first entry of a generated web issue of MEGABYTES MB against the HTML parser alone
# on the same page (qvl_gumbo_alone: the file read, parsed with qvl's options, the tree freed),
# and of a PDF made of a PDF_MEGABYTES MB issue against `pdftotext` on the same file (whole
# processes, the median of RUNS paired runs and of their ratios). Then what moves and searches
# cost once the issue is open: a read from the first entry to the last (every entry extracted,
# as Enter steps) and a title search that finds nothing, from the web issue's text form in memory
# and from the same text as a text file (medians of RUNS runs of each, the times the tools print,
# opening left out). Last, the peak resident size of opening each.
# Usage: bench/compare_web_issue.sh [MEGABYTES] [RUNS] [PDF_MEGABYTES]   (defaults 5, 11, 1)
# BUILD_DIR (default build-release) names the Release build directory; QVL_JOBS the build's jobs.
set -euo pipefail

megabytes=${1:-5}
runs=${2:-11}
pdf_megabytes=${3:-1}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${BUILD_DIR:-$root/build-release}")

echo "== building Release in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQVL_BUILD_TESTS=OFF -DQVL_BUILD_BENCH=ON >/dev/null
make -C "$build" -j"${QVL_JOBS:-$(nproc)}" qvl_gen_web_issue qvl_gumbo_alone qvl_open_issue qvl_search_file >/dev/null
bin=$build/bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$root/bench/side_by_side.sh"

page=$work/issue.html
"$bin/qvl_gen_web_issue" "$megabytes" "$page"
"$bin/qvl_open_issue" "$page" --text "$work/issue.txt" >/dev/null
cat "$page" "$work/issue.txt" >/dev/null  # every run reads them from the page cache

echo "== a web issue of $(($(stat -c %s "$page") / 1048576)) MB, median of $runs paired runs, whole processes"
PAIR_NAMES="qvl gumbo" paired "open to the first entry vs the HTML parser alone" \
  "$bin/qvl_open_issue" "$page" -- "$bin/qvl_gumbo_alone" "$page"

python=/usr/bin/python3
if "$python" -c "import reportlab, pyphen" 2>/dev/null && command -v pdftotext >/dev/null; then
  "$bin/qvl_gen_web_issue" "$pdf_megabytes" "$work/small.html"
  "$bin/qvl_open_issue" "$work/small.html" --text "$work/small.txt" >/dev/null
  "$python" "$root/scripts/make_sample_pdf.py" --unchecked "$work/small.txt" "$root/examples/qvl.cfg" "$work/issue.pdf"
  cat "$work/issue.pdf" >/dev/null
  pages=$(pdfinfo "$work/issue.pdf" | sed -n 's/^Pages: *//p')
  echo "== a PDF issue of $pages pages, $(($(stat -c %s "$work/issue.pdf") / 1024)) KB, median of $runs paired runs"
  PAIR_NAMES="qvl pdftotext" paired "open to the first entry vs pdftotext" \
    "$bin/qvl_open_issue" "$work/issue.pdf" -- pdftotext "$work/issue.pdf" -
else
  echo "== no PDF timing: python3-reportlab, python3-pyphen or poppler-utils is missing (scripts/setup.sh test)"
fi

# median_printed PATTERN COMMAND...: the median over RUNS runs of the number after PATTERN in
# what COMMAND prints.
median_printed() {
  local pattern=$1
  shift
  for ((i = 1; i <= runs; i++)); do "$@" | sed -n "s/.*$pattern \\([0-9.]*\\).*/\\1/p"; done | median
}
echo "== after opening, median of $runs runs each (opening left out)"
for form in issue.html issue.txt; do
  walk=$(median_printed "entries in" "$bin/qvl_open_issue" "$work/$form" --walk)
  search=$(median_printed "seconds" "$bin/qvl_search_file" "$work/$form" 2 zqxjv 200)
  printf '%-12s read first to last entry %8.2f ms   title search to the end %8.2f ms\n' "$form" "$walk" \
    "$(awk -v s="$search" 'BEGIN { print s * 1000 }')"
done

echo "== peak resident size of opening"
for form in issue.html issue.txt ${pages:+issue.pdf}; do
  printf '%-12s %8s KiB\n' "$form" "$(/usr/bin/time -f %M "$bin/qvl_open_issue" "$work/$form" 2>&1 >/dev/null | tail -1)"
done
