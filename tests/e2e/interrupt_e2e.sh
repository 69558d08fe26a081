#!/usr/bin/env bash
# Ctrl-C on a real terminal, which qvl reads raw as a key: on the entry screen it ends qvl as
# Esc does (through the exit question when option 18 asks it, as the sample configuration has
# it on); at a prompt it backs out as Esc does; at the end-of-file prompt, where Esc does
# nothing, it ends qvl. A SIGINT sent from elsewhere ends qvl with the terminal restored.
source "$(dirname "$0")/lib.sh"

e2e_setup_samples tbt-comma.txt

e2e_start tbt-comma.txt out.txt
e2e_check "the first entry" e2e_wait_for "^RC 40101"
e2e_keys C-c
e2e_check "Ctrl-C on the entry screen: the exit screen and status 0" e2e_wait_for "QVL-EXITED:0"
e2e_check "the exit screen stays on the terminal" e2e_wait_for "^Thank You$"
e2e_check "terminal restored: modes, normal screen, cursor" e2e_terminal_restored
e2e_stop

# Option 18 is on in the sample: with a bookmark changed, Ctrl-C asks first, a second ends.
e2e_start tbt-comma.txt out.txt
e2e_wait_for "^RC 40101" >/dev/null
e2e_keys m 1
e2e_check "a bookmark set" e2e_wait_spoken "^bookmark 1 set at entry 1$"
e2e_keys C-c
e2e_check "Ctrl-C asks first" e2e_wait_spoken "b saves"
e2e_keys C-c
e2e_check "a second Ctrl-C ends without saving" e2e_wait_for "QVL-EXITED:0"
e2e_check "no bookmark file written" test ! -e "$E2E_DIR/work/qvl.mrk"
e2e_stop

# A prompt: the typed text cleared, then (option 18) the empty prompt left; qvl goes on.
e2e_start tbt-comma.txt out.txt
e2e_wait_for "^RC 40101" >/dev/null
e2e_keys j 1 2
e2e_check "the jump prompt has the typed number" e2e_wait_spoken "^2$"
e2e_keys C-c
e2e_check "Ctrl-C clears the prompt as Esc does" e2e_wait_spoken "^line cleared$"
e2e_keys C-c Enter
e2e_check "a second leaves the prompt, and qvl goes on" e2e_wait_for "^RC 40102"
# The end of the catalogue: Esc does nothing there, Ctrl-C ends.
e2e_keys j 3 2 Enter
e2e_check "the last entry" e2e_wait_for "^RC 40197"
e2e_keys Enter
e2e_check "the end-of-file prompt" e2e_wait_for "^END OF FILE: c=continue  r=restart  e=end"
e2e_keys Escape
sleep 0.3
e2e_check "Esc does nothing at the end-of-file prompt" bash -c "! tmux -S '$E2E_SOCK' capture-pane -p -t qvl | grep -q QVL-EXITED"
e2e_keys C-c
e2e_check "Ctrl-C at the end-of-file prompt ends qvl through the exit screen" e2e_wait_for "QVL-EXITED:0"
e2e_check "with the exit screen left behind" e2e_wait_for "^Thank You$"
e2e_finish
