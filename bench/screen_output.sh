#!/usr/bin/env bash
# What one Enter costs on the real terminal, with no speech channel of qvl's own (a screen
# reader reads the terminal): the bytes qvl writes for an Enter within one heading, set against
# the characters of the texts that Enter speaks, and the CPU per Enter next to a minimal ncurses
# pager (bench/minimal_pager.cpp). Runs qvl in an 80x25 tmux pane on a private socket.
#   bash bench/screen_output.sh [ENTERS] [RUNS]
# QVL_BIN=path measures another build of qvl (an older commit, say) against the same pager;
# BUILD_DIR the Release build to use (default build-release).
set -euo pipefail
ENTERS=${1:-2000}
RUNS=${2:-5}
SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(realpath -m "${BUILD_DIR:-$SRC/build-release}")  # the pane runs elsewhere
cmake -S "$SRC" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DQVL_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j4 --target qvl qvl_minimal_pager qvl_gen_catalog >/dev/null
QVL=${QVL_BIN:-$BUILD/qvl}
PAGER="$BUILD/bench/qvl_minimal_pager"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/qvl-screen.XXXXXX")
SOCK="$WORK/tmux.sock"
trap 'tmux -S "$SOCK" kill-server 2>/dev/null || true; rm -rf "$WORK"' EXIT
printf 'set -g default-terminal "tmux-256color"\nset -g status off\n' >"$WORK/tmux.conf"
cp "$SRC/examples/tbt-comma.txt" "$SRC/examples/qvl.cfg" "$SRC/examples/qvl.hlp" "$WORK/"

start() {  # start COMMAND...: runs the command as the pane's process, in $WORK
  tmux -S "$SOCK" -f "$WORK/tmux.conf" new-session -d -x 80 -y 25 -s bench "cd '$WORK' && exec $*"
}
stop() { tmux -S "$SOCK" kill-server 2>/dev/null || true; sleep 0.2; }
pane_socket=$SOCK
source "$SRC/bench/tmux_pane.sh"
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Waits until the process has used no CPU for half a second, then prints its ticks.
settled_ticks() {
  local before after
  after=$(cpu_ticks "$1")
  while :; do
    before=$after
    sleep 0.5
    after=$(cpu_ticks "$1")
    [ "$before" = "$after" ] && break
  done
  echo "$after"
}

# 1. The bytes of one Enter: from the first entry to the second, same heading, author and
# narrator. The speech log (file channel) gives the texts that Enter speaks.
start "env QVL_SPEECH=file:$WORK/spoken.txt '$QVL' tbt-comma.txt out.txt"
pane_wait_for "RC 40101" 10
sleep 0.5
spoken_before=$(wc -l <"$WORK/spoken.txt")
tmux -S "$SOCK" pipe-pane -t bench -o "cat >'$WORK/enter.bytes'"
pane_keys Enter
pane_wait_for "RC 40102" 10
sleep 0.5
tmux -S "$SOCK" pipe-pane -t bench
stop
tail -n +"$((spoken_before + 1))" "$WORK/spoken.txt" >"$WORK/enter.spoken"
bytes=$(wc -c <"$WORK/enter.bytes")
characters=$(tr -d '\n' <"$WORK/enter.spoken" | wc -m)
whole=0
texts=0
missing=()
while IFS= read -r text; do
  texts=$((texts + 1))
  if grep -qF -- "$text" "$WORK/enter.bytes"; then
    whole=$((whole + 1))
  else
    missing+=("$text")
  fi
done <"$WORK/enter.spoken"
status_resent=no
grep -qF "M1 M2 M3 M4" "$WORK/enter.bytes" && status_resent=yes
echo "Enter within a heading: $bytes bytes for $characters characters of $texts spoken texts" \
  "($(awk -v b="$bytes" -v c="$characters" 'BEGIN{printf "%.2f", b / c}') bytes per character)"
echo "  spoken texts found whole in the stream: $whole of $texts; status line re-sent: $status_resent"
for text in "${missing[@]}"; do echo "  not in the stream whole: \"$text\""; done

# 2. CPU per Enter over a generated catalogue, qvl (no speech channel) and the minimal pager
# alternately; the median of the runs' ratios.
"$BUILD/bench/qvl_gen_catalog" topics-comma 20 200 "$WORK/big.txt" >/dev/null
ratios=()
for run in $(seq "$RUNS"); do
  start "'$QVL' big.txt out.txt"
  sleep 1
  pid=$(tmux -S "$SOCK" display-message -p -t bench '#{pane_pid}')
  t0=$(settled_ticks "$pid")
  pane_keys -N "$ENTERS" Enter
  t1=$(settled_ticks "$pid")
  stop
  start "'$PAGER' big.txt"
  sleep 1
  pid=$(tmux -S "$SOCK" display-message -p -t bench '#{pane_pid}')
  p0=$(settled_ticks "$pid")
  pane_keys -N "$ENTERS" Enter
  p1=$(settled_ticks "$pid")
  stop
  qvl_ms=$(awk -v t="$((t1 - t0))" -v n="$ENTERS" 'BEGIN{printf "%.3f", t * 10 / n}')
  pager_ms=$(awk -v t="$((p1 - p0))" -v n="$ENTERS" 'BEGIN{printf "%.3f", t * 10 / n}')
  ratio=$(awk -v q="$qvl_ms" -v p="$pager_ms" 'BEGIN{printf "%.2f", (p > 0 ? q / p : 0)}')
  echo "run $run: qvl $qvl_ms ms per Enter, minimal pager $pager_ms ms, ratio $ratio"
  ratios+=("$ratio")
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{a[NR]=$1} END{print a[int((NR+1)/2)]}')
echo "CPU per Enter, median ratio qvl / minimal pager over $RUNS runs: $median"
