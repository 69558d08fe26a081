#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers) and runs
# each for a bounded time, all at once, starting from its seed corpus in tests/fuzz/corpus.
# Fails when any target finds a crash, a sanitizer report, a broken property, a leak, a hang or
# memory growth; the input that did it is left in build/fuzz/runs/<target>/.
#
#   bash tests/fuzz/run.sh [seconds per target]     (default 30)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-30}
build=$top/build/fuzz
work=$build/runs

cmake -S "$top" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DQVL_FUZZ=ON -DQVL_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target qvl_fuzz -j "$(nproc)" >/dev/null

# Longest input each target is given: catalogues and configuration files of a few pages,
# bookmark files and lines of words shorter.
declare -A max_len=([catalog]=16384 [skim]=16384 [scan]=16384 [shelf]=16384 [checkpoints]=16384 [auto_search]=16384 [config]=16384 [template]=4096 [bookmarks]=4096 [words]=4096
                   [web_page]=32768 [pdf]=32768)

targets=()
for source in "$top"/tests/fuzz/fuzz_*.cpp; do
  name=$(basename "$source" .cpp)
  targets+=("${name#fuzz_}")
done

rm -rf "$work"
# Leaks of the libraries qvl uses that are not qvl's (see the file).
export LSAN_OPTIONS=suppressions=$top/tests/lsan.supp
# The web issue sample and the PDF the build made of it seed the readers' targets too (the PDF
# with the control byte that hands its bytes to poppler).
mkdir -p "$work/web_page/found" "$work/pdf/found"
cp "$top/examples/tbt-web.html" "$work/web_page/found/sample"
if [ -e "$build/examples/tbt-web.pdf" ]; then
  { printf '\0'; cat "$build/examples/tbt-web.pdf"; } >"$work/pdf/found/sample"
fi
pids=()
for target in "${targets[@]}"; do
  mkdir -p "$work/$target/found"
  "$build/tests/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -max_len="${max_len[$target]:-4096}" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$work/$target/" "$work/$target/found" "$top/tests/fuzz/corpus/$target" \
    >"$work/$target/log" 2>&1 &
  pids+=($!)
done

status=0
passed=0
failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target/log")
    echo "fuzz $target: ${runs:-?} executions, no finding"
    passed=$((passed + 1))
  else
    status=1
    failed=$((failed + 1))
    echo "FAIL: fuzz $target found a fault; input and log in $work/$target/"
    grep -E -A30 'property broken|ERROR: |SUMMARY: ' "$work/$target/log" | head -60 |
      sed 's/^/  | /'
  fi
done
echo "fuzz: $passed passed, $failed failed"
exit $status
