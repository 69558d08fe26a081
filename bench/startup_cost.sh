#!/usr/bin/env bash
# What starting the real qvl costs, as whole processes:
#   --version            qvl --version against rg --version
#   text / web / PDF     qvl opening a catalogue up to its first screen, on a terminal it then
#                        refuses (TERM=dumb): the command line, the settings, the file opened and
#                        its header read, no screen drawn; a generated 1 MB text catalogue, the
#                        web issue examples/tbt-web.html and its PDF (when the build made it)
#   peak resident size   the real qvl in an 80x25 tmux pane on a private socket (GNU time's %M):
#                        generated text catalogues of 1 MB and 100 MB, with a jump past the last
#                        entry, and the web page and the PDF up to their first entry
#   shared objects       the libraries mapped into a running qvl (/proc/PID/maps) on a text
#                        catalogue and on the web page
# Each time is the median of RUNS paired runs (default 31), which goes first swapped every pair:
# qvl against rg for --version; with QVL_OTHER set (another build of qvl, e.g. of an earlier
# commit), every time pairs QVL_BIN against it, and the peaks and mapped objects are given for both.
#   bash bench/startup_cost.sh [RUNS]
# BUILD_DIR the Release build to make and use (default build-release), QVL_BIN another qvl.
set -euo pipefail
runs=${1:-31}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${BUILD_DIR:-$root/build-release}")  # the pane runs elsewhere
for tool in rg tmux /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "startup_cost.sh: $tool is missing" >&2; exit 1; }
done
echo "== building Release in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQVL_BUILD_TESTS=OFF -DQVL_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j4 >/dev/null
qvl=$(realpath "${QVL_BIN:-$build/qvl}")
other=${QVL_OTHER:+$(realpath "$QVL_OTHER")}

work=$(mktemp -d "${TMPDIR:-/tmp}/qvl-startup.XXXXXX")
sock=$work/tmux.sock
trap 'tmux -S "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
printf 'set -g default-terminal "tmux-256color"\nset -g status off\n' >"$work/tmux.conf"
cp "$root/examples/qvl.cfg" "$root/examples/qvl.hlp" "$root/examples/tbt-web.html" "$work/"
pdf=$build/examples/tbt-web.pdf
[[ -e $pdf ]] && cp "$pdf" "$work/"
"$build/bench/qvl_gen_catalog" topics-comma 1 200 "$work/text-1.txt" >/dev/null
"$build/bench/qvl_gen_catalog" topics-comma 100 200 "$work/text-100.txt" >/dev/null
cat "$work"/*.txt >/dev/null

# Wall time of one whole process in ns, without a process of its own to read the clock.
time_ns() {
  local start=${EPOCHREALTIME/./} end
  "$@" >/dev/null 2>&1 </dev/null || true
  end=${EPOCHREALTIME/./}
  echo $(((end - start) * 1000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# paired NAME FIRST... -- SECOND...: the medians of RUNS pairs and of their ratios.
paired() {
  local name=$1 a b first=() second=()
  shift
  while [[ $1 != -- ]]; do first+=("$1"); shift; done
  shift
  second=("$@")
  : >"$work/pairs"
  for ((i = 1; i <= runs; i++)); do
    if ((i % 2)); then a=$(time_ns "${first[@]}"); b=$(time_ns "${second[@]}")
    else b=$(time_ns "${second[@]}"); a=$(time_ns "${first[@]}"); fi
    echo "$a $b" >>"$work/pairs"
  done
  local am bm rm
  am=$(awk '{ print $1 }' "$work/pairs" | median)
  bm=$(awk '{ print $2 }' "$work/pairs" | median)
  rm=$(awk '{ print $1 / $2 }' "$work/pairs" | median)
  awk -v n="$name" -v a="$am" -v b="$bm" -v r="$rm" \
    'BEGIN { printf "%-40s %8.2f ms  against %8.2f ms   ratio %.3f\n", n, a / 1e6, b / 1e6, r }'
}

# opened QVL FILE: qvl up to its first screen, refused there by a dumb terminal.
opened() { (cd "$work" && HOME=$work TERM=dumb "$1" "$2" out.txt); }

echo "== medians of $runs paired runs; qvl is $qvl${other:+, paired against $other}"
paired "qvl --version / rg --version" "$qvl" --version -- rg --version
if [[ -n $other ]]; then
  paired "--version / the other's" "$qvl" --version -- "$other" --version
  for file in text-1.txt tbt-web.html ${pdf:+tbt-web.pdf}; do
    [[ -e $work/$file ]] || continue
    paired "$file opened / the other's" opened "$qvl" "$file" -- opened "$other" "$file"
  done
else
  for file in text-1.txt tbt-web.html tbt-web.pdf; do
    [[ -e $work/$file ]] || continue
    paired "$file opened / --version" opened "$qvl" "$file" -- "$qvl" --version
  done
fi

pane_socket=$sock
source "$root/bench/tmux_pane.sh"

# session QVL FILE FIRST_TEXT [jump]: the peak resident size of a session (KiB) and the shared
# objects mapped once its first screen shows.
session() {
  local bin=$1 file=$2 first=$3 jump=${4:-} pid objects
  rm -f "$work/peak"
  tmux -S "$sock" -f "$work/tmux.conf" new-session -d -x 80 -y 25 -s bench \
    "cd '$work' && HOME='$work' exec /usr/bin/time -f %M -o '$work/peak' '$bin' '$file' out.txt"
  pane_wait_for "$first" 60
  pid=$(pgrep -P "$(tmux -S "$sock" display-message -p -t bench '#{pane_pid}')" -x "$(basename "$bin")")
  objects=$(awk '$6 ~ /\.so/ { print $6 }' "/proc/$pid/maps" | sort -u | wc -l)
  if [[ -n $jump ]]; then
    pane_keys j 999999999 Enter
    pane_wait_for "Process complete" 300
    pane_keys e
  else
    pane_keys Escape
  fi
  for _ in $(seq 100); do [[ -s $work/peak ]] && break; sleep 0.1; done
  tmux -S "$sock" kill-server 2>/dev/null || true
  printf '%-50s peak %6s KiB   %3d shared objects mapped\n' "$(basename "$(dirname "$bin")")/qvl $file${jump:+ (jump past the end)}" \
    "$(cat "$work/peak" 2>/dev/null || echo '?')" "$objects"
}

echo "== peak resident size (GNU time %M) and shared objects mapped"
for bin in "$qvl" ${other:+"$other"}; do
  session "$bin" text-1.txt "RC 1" jump
  session "$bin" text-100.txt "RC 1" jump
  session "$bin" tbt-web.html "^DB139182"
  [[ -e $work/tbt-web.pdf ]] && session "$bin" tbt-web.pdf "^DB139182"
done
