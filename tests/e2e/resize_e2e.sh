#!/usr/bin/env bash
# A terminal smaller than 80x25 (GNOME Terminal opens at 80x24; a console with a large font is
# smaller still): qvl shows and speaks its size screen, the present size and what it needs, again
# at each new size; Esc, q and Ctrl-C leave at once with status 0 and the terminal restored;
# other keys are dropped; once the terminal is large enough qvl goes on.
source "$(dirname "$0")/lib.sh"

e2e_setup_samples tbt-comma.txt
E2E_ROWS=24 e2e_start tbt-comma.txt out.txt
e2e_check "too small: the size screen says the size and what qvl needs" \
  e2e_wait_for "^the terminal is 80 by 24; qvl needs 80 by 25. Esc leaves.$"
e2e_check "too small: it is spoken" e2e_wait_spoken "^the terminal is 80 by 24; qvl needs 80 by 25. Esc leaves.$"
e2e_check "too small: spoken once" bash -c "sleep 0.5; [ \$(grep -c 'the terminal is' '$E2E_DIR/spoken.txt') -eq 1 ]"
e2e_check "too small: the entry that cannot be seen is not spoken" bash -c "[ \$(wc -l <'$E2E_DIR/spoken.txt') -eq 1 ]"
tmux -S "$E2E_SOCK" resize-window -t qvl -x 40 -y 20
e2e_check "smaller still: said again at the new size" \
  e2e_wait_spoken "^the terminal is 40 by 20; qvl needs 80 by 25. Esc leaves.$"
e2e_check "smaller still: shown broken between words" e2e_wait_for "^the terminal is 40 by 20; qvl needs 80$"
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
e2e_check "too narrow: said again" e2e_wait_for "^the terminal is 70 by 25; qvl needs 80 by 25. Esc leaves.$"
tmux -S "$E2E_SOCK" resize-window -t qvl -x 100 -y 30
e2e_check "larger than needed: the same entry again" e2e_wait_for "^RC 40102"
e2e_keys Escape
e2e_check "ends normally" e2e_wait_for "QVL-EXITED:0"
e2e_stop

# Each way out of the size screen of a 60x20 terminal: at once, status 0, the terminal as it
# was, nothing written, and nothing of qvl's screen left behind.
for key in Escape q C-c; do
  E2E_COLS=60 E2E_ROWS=20 e2e_start tbt-comma.txt out.txt
  e2e_check "$key: the size screen" e2e_wait_for "^the terminal is 60 by 20; qvl needs 80 by 25. Esc leaves.$"
  e2e_keys "$key"
  e2e_check "$key leaves with status 0" e2e_wait_for "QVL-EXITED:0"
  e2e_check "$key: terminal restored: modes, normal screen, cursor" e2e_terminal_restored
  e2e_check "$key: the size screen is gone" bash -c "! tmux -S '$E2E_SOCK' capture-pane -p -t qvl | grep -q 'qvl needs'"
  e2e_check "$key: nothing written" bash -c "[ ! -e '$E2E_DIR/work/out.txt' ] && [ ! -e '$E2E_DIR/work/qvl.mrk' ]"
  e2e_stop
done
e2e_finish
