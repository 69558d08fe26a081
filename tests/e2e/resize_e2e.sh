#!/usr/bin/env bash
# A terminal smaller than 80x25 (GNOME Terminal opens at 80x24): qvl asks for one plain line's
# worth of attention, says what it needs, and goes on as soon as the terminal is large enough.
source "$(dirname "$0")/lib.sh"

e2e_setup_samples tbt-comma.txt
E2E_ROWS=24 e2e_start tbt-comma.txt out.txt
e2e_check "too small: one plain line says what qvl needs" \
  e2e_wait_for "^qvl needs a terminal of at least 80 columns and 25 rows$"
e2e_check "too small: the line is spoken" e2e_wait_spoken "^qvl needs a terminal of at least 80 columns and 25 rows$"
e2e_check "too small: spoken once" bash -c "sleep 0.5; [ \$(grep -c 'needs a terminal' '$E2E_DIR/spoken.txt') -eq 1 ]"
e2e_check "too small: the entry that cannot be seen is not spoken" bash -c "[ \$(wc -l <'$E2E_DIR/spoken.txt') -eq 1 ]"
e2e_keys Enter
sleep 1
tmux -S "$E2E_SOCK" resize-window -t qvl -x 80 -y 25
e2e_check "large enough: the entry screen appears" e2e_wait_for "^RC 40101"
e2e_check "large enough: and is spoken" e2e_wait_spoken "^Author: Harriet Whitcombe$"
e2e_check "large enough: the status line is on row 25" bash -c "tmux -S '$E2E_SOCK' capture-pane -p -t qvl | sed -n 25p | grep -q 'M1 M2 M3 M4'"
e2e_check "a key pressed while too small was dropped" bash -c "! tmux -S '$E2E_SOCK' capture-pane -p -t qvl | grep -q '^RC 40102'"
e2e_keys Enter
e2e_check "keys work again" e2e_wait_for "^RC 40102"
tmux -S "$E2E_SOCK" resize-window -t qvl -x 70 -y 25
e2e_check "too narrow: said again" e2e_wait_for "^qvl needs a terminal"
tmux -S "$E2E_SOCK" resize-window -t qvl -x 100 -y 30
e2e_check "larger than needed: the same entry again" e2e_wait_for "^RC 40102"
e2e_keys Escape
e2e_check "ends normally" e2e_wait_for "QVL-EXITED:0"
e2e_finish
