# Shared by the side-by-side scripts (sourced): whole-process timing, medians, and paired runs.
# The caller sets `work` (a temporary directory) and `runs`.

now_ns() { date +%s%N; }

# time_ns COMMAND...: wall time of one whole process, in ns; its output goes to $work/out (to a
# file: GNU grep stops at the first match when its output is /dev/null). Exit status 1 (grep and
# rg: no line matched) counts as success.
time_ns() {
  local start
  start=$(now_ns)
  "$@" >"$work/out" || [[ $? -eq 1 ]]
  echo $(($(now_ns) - start))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# paired NAME FIRST... -- SECOND...: RUNS pairs of the two commands back to back, which goes first
# swapped every pair, so that both meet the same moments of the machine's load. Prints the median
# of each side and the median of the per-pair ratios first / second, the sides named by
# PAIR_NAMES ("qvl peer" unless set).
paired() {
  local name=$1 a b
  shift
  local first=() second=()
  while [[ $1 != -- ]]; do first+=("$1"); shift; done
  shift
  second=("$@")
  : >"$work/pairs"
  for ((i = 1; i <= runs; i++)); do
    if ((i % 2)); then
      a=$(time_ns "${first[@]}")
      b=$(time_ns "${second[@]}")
    else
      b=$(time_ns "${second[@]}")
      a=$(time_ns "${first[@]}")
    fi
    echo "$a $b" >>"$work/pairs"
  done
  local am bm rm names
  read -r -a names <<<"${PAIR_NAMES:-qvl peer}"
  am=$(awk '{ print $1 }' "$work/pairs" | median)
  bm=$(awk '{ print $2 }' "$work/pairs" | median)
  rm=$(awk '{ print $1 / $2 }' "$work/pairs" | median)
  awk -v n="$name" -v a="$am" -v b="$bm" -v r="$rm" -v x="${names[0]}" -v y="${names[1]}" \
    'BEGIN { printf "%-46s %s %7.1f ms   %s %7.1f ms   ratio %.3f\n", n, x, a / 1e6, y, b / 1e6, r }'
}
