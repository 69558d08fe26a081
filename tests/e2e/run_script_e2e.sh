#!/usr/bin/env bash
# scripts/run.sh builds in place and starts qvl in its scratch directory: settings already
# there are kept, missing ones are copied, a catalogue may be any path, and a second run while
# the first is open works. Its build and scratch directories are the test's own.
source "$(dirname "$0")/lib.sh"

export QVL_RUN_BUILD=$E2E_DIR/build QVL_RUN_SCRATCH=$E2E_DIR/scratch
mkdir -p "$QVL_RUN_SCRATCH" "$E2E_DIR/elsewhere"
# Settings saved by an earlier run (option 7, the info line, switched off), and a catalogue
# outside the samples.
sed '1s/^\(\[config\] [01]\{6\}\)1/\10/' "$QVL_SRC/examples/qvl.cfg" >"$QVL_RUN_SCRATCH/qvl.cfg"
saved=$(cat "$QVL_RUN_SCRATCH/qvl.cfg")
cp "$QVL_SRC/examples/cassette.txt" "$E2E_DIR/elsewhere/my catalogue.txt"

# Waits up to 5 minutes (the first start builds qvl) for a window's pane to show a pattern.
wait_window() {
  local window=$1 pattern=$2
  for _ in $(seq 1 3000); do
    tmux -S "$E2E_SOCK" capture-pane -p -t "qvl:$window" 2>/dev/null | grep -Eq -- "$pattern" && return 0
    sleep 0.1
  done
  echo "timed out waiting in window $window for: $pattern"
  tmux -S "$E2E_SOCK" capture-pane -p -t "qvl:$window" | sed 's/^/  | /'
  return 1
}

QVL_BIN=/bin/bash
E2E_ENV=(QVL_RUN_BUILD="$QVL_RUN_BUILD" QVL_RUN_SCRATCH="$QVL_RUN_SCRATCH")
e2e_start "$QVL_SRC/scripts/run.sh"
e2e_check "the first start shows the build's progress" wait_window 0 "run.sh: building qvl|\[ *[0-9]+%\]"
e2e_check "the bundled sample opens" wait_window 0 "RC [0-9]+"

# A second run while the first is open, on a catalogue given by its path.
tmux -S "$E2E_SOCK" new-window -t qvl -d \
  "cd $(printf '%q' "$E2E_DIR/work") && QVL_RUN_BUILD=$(printf '%q' "$QVL_RUN_BUILD") QVL_RUN_SCRATCH=$(printf '%q' "$QVL_RUN_SCRATCH") PATH=/usr/bin:/bin bash $(printf '%q' "$QVL_SRC/scripts/run.sh") ../elsewhere/my\\ catalogue.txt; echo RUN2-EXITED:\$?; sleep 600"
e2e_check "a second run at once opens a catalogue given by path" wait_window 1 "The Avalanche Road"
e2e_check "the second run did not fail" bash -c "! tmux -S '$E2E_SOCK' capture-pane -p -t qvl:1 | grep -q 'RUN2-EXITED'"

e2e_check "saved settings were kept" test "$(cat "$QVL_RUN_SCRATCH/qvl.cfg")" = "$saved"
e2e_check "the missing help file was copied" cmp -s "$QVL_SRC/examples/qvl.hlp" "$QVL_RUN_SCRATCH/qvl.hlp"
e2e_keys Escape
e2e_check "the first run ends normally" e2e_wait_for "QVL-EXITED:0"
e2e_stop

unknown() {
  local said
  said=$(bash "$QVL_SRC/scripts/run.sh" no-such-catalogue.txt 2>&1 </dev/null) && return 1
  grep -q "no catalogue no-such-catalogue.txt" <<<"$said"
}
e2e_check "an unknown catalogue is named" unknown

e2e_finish
