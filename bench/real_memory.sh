#!/usr/bin/env bash
# The peak resident size of the real qvl (not a benchmark's program): started in an 80x25 tmux
# pane on a private socket with the bundled qvl.cfg and qvl.hlp, on generated catalogues of each
# size, it jumps past the last entry (j, a number no entry has, Enter: every entry counted, the
# checkpoints of back moves recorded) and ends at the end-of-file prompt with e; GNU time reports
# the peak (%M, KiB) of the whole run.
#   bash bench/real_memory.sh [LAYOUT] [SIZES...]      (default topics-comma 1 100 1000, in MB)
# BUILD_DIR the Release build to use (default build-release); QVL_BIN another qvl.
set -euo pipefail
LAYOUT=${1:-topics-comma}
shift || true
SIZES=("$@")
[[ ${#SIZES[@]} -gt 0 ]] || SIZES=(1 100 1000)
SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(realpath -m "${BUILD_DIR:-$SRC/build-release}")  # the pane runs elsewhere
for tool in tmux /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "real_memory.sh: $tool is missing" >&2; exit 1; }
done
cmake -S "$SRC" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DQVL_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j4 --target qvl qvl_gen_catalog >/dev/null
QVL=${QVL_BIN:-$BUILD/qvl}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/qvl-memory.XXXXXX")
SOCK="$WORK/tmux.sock"
trap 'tmux -S "$SOCK" kill-server 2>/dev/null || true; rm -rf "$WORK"' EXIT
printf 'set -g default-terminal "tmux-256color"\nset -g status off\n' >"$WORK/tmux.conf"
cp "$SRC/examples/qvl.cfg" "$SRC/examples/qvl.hlp" "$WORK/"

pane_socket=$SOCK
source "$SRC/bench/tmux_pane.sh"

for size in "${SIZES[@]}"; do
  "$BUILD/bench/qvl_gen_catalog" "$LAYOUT" "$size" 200 "$WORK/catalogue.txt" >/dev/null
  rm -f "$WORK/peak"
  tmux -S "$SOCK" -f "$WORK/tmux.conf" new-session -d -x 80 -y 25 -s bench \
    "cd '$WORK' && HOME='$WORK' exec /usr/bin/time -f %M -o '$WORK/peak' '$QVL' catalogue.txt out.txt"
  pane_wait_for "RC 1" 30
  pane_keys j 999999999 Enter
  pane_wait_for "Process complete" 300
  pane_keys e
  for _ in $(seq 100); do [[ -s $WORK/peak ]] && break; sleep 0.1; done
  tmux -S "$SOCK" kill-server 2>/dev/null || true
  echo "$LAYOUT $size MB: peak resident size of qvl $(cat "$WORK/peak" 2>/dev/null || echo '?') KiB"
done
