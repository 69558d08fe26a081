#!/usr/bin/env bash
# Reading a catalogue in a real terminal: paging, going back, setting, clearing and using
# bookmarks, saving them, and finding them again at the next start.
source "$(dirname "$0")/lib.sh"

e2e_setup_samples tbt-comma.txt
e2e_start tbt-comma.txt out.txt
e2e_check "first entry" e2e_wait_for "^RC 40101"
e2e_check "first entry spoken" e2e_wait_spoken "^RC 40101$"
e2e_keys Enter
e2e_check "Enter pages forward" e2e_wait_for "^RC 40102"
e2e_keys Space
e2e_check "Space pages forward" e2e_wait_for "^RC 40117"
e2e_keys PPage
e2e_check "PgUp goes back" e2e_wait_for "^RC 40102"
# The cursor waits at the start of the entry's first row, where a braille display shows it
# (tmux counts from 0).
cursor_at_entry_start() {
  for _ in $(seq 50); do
    [ "$(e2e_cursor)" = "0 0" ] && return 0
    sleep 0.1
  done
  echo "cursor at $(e2e_cursor)"
  return 1
}
e2e_check "cursor at the start of the entry's first row" cursor_at_entry_start

e2e_keys C-F9
e2e_check "Ctrl-F9 makes M1 bright white" bash -c "for i in \$(seq 50); do tmux -S '$E2E_SOCK' capture-pane -p -e -t qvl | tail -1 | grep -q $'\\e\\[97mM1' && exit 0; sleep 0.1; done; exit 1"
e2e_keys C-F10
e2e_keys S-F10
e2e_check "Shift-F10 leaves M2 light blue" bash -c "sleep 0.3; tmux -S '$E2E_SOCK' capture-pane -p -e -t qvl | tail -1 | grep -q $'\\e\\[94mM2'"
e2e_keys Enter Enter
e2e_check "paged on" e2e_wait_for "^RC 40140"
e2e_keys F9
e2e_check "F9 jumps to bookmark 1" e2e_wait_for "^RC 40102"
e2e_keys b
e2e_check "b says it saves" e2e_wait_spoken "^Saving book Marks:$"
e2e_check "and that the save is done (option 18 of the sample)" e2e_wait_for "book marks saved"
e2e_check "qvl.mrk written" bash -c "for i in \$(seq 50); do grep -q \$'^tbt-comma.txt  2 0 0 0\\r\$' '$E2E_DIR/work/qvl.mrk' 2>/dev/null && exit 0; sleep 0.1; done; exit 1"
e2e_keys Escape
e2e_check "Esc ends" e2e_wait_for "QVL-EXITED:0"
e2e_stop

e2e_start tbt-comma.txt out.txt
e2e_check "started again" e2e_wait_for "^RC 40101"
e2e_check "bookmark 1 loaded (M1 bright white)" bash -c "tmux -S '$E2E_SOCK' capture-pane -p -e -t qvl | tail -1 | grep -q $'\\e\\[97mM1'"
e2e_keys F9
e2e_check "F9 goes to the saved bookmark" e2e_wait_for "^RC 40102"
e2e_keys 2
e2e_keys Enter
e2e_check "digit 2 with bookmark 2 unset does nothing; Enter pages" e2e_wait_for "^RC 40117"
e2e_keys Escape
e2e_check "Esc ends again" e2e_wait_for "QVL-EXITED:0"
e2e_check "terminal restored" e2e_terminal_restored

e2e_finish
