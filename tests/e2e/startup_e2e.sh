#!/usr/bin/env bash
# Start-up refusals stay readable after qvl ends; Esc ends a session and restores the terminal.
source "$(dirname "$0")/lib.sh"

e2e_start
e2e_check "usage text without arguments" e2e_wait_for "QVL-EXITED:2"
e2e_check "usage text stays on the terminal" e2e_wait_for "qvl textfile.txt outfile.txt"
e2e_stop

e2e_setup_samples tbt-comma.txt
e2e_start missing.txt out.txt
e2e_check "missing catalogue is named" e2e_wait_for "missing.txt not found"
e2e_check "missing catalogue exits with 1" e2e_wait_for "QVL-EXITED:1"
e2e_stop

e2e_start tbt-comma.txt out.txt
e2e_check "first entry shown" e2e_wait_for "RC [0-9]+"
e2e_check "status line shows the bookmark marks" e2e_wait_for "M1 M2 M3 M4"
e2e_keys Escape
e2e_check "Esc ends qvl normally" e2e_wait_for "QVL-EXITED:0"
e2e_check "terminal restored: modes, normal screen, cursor" e2e_terminal_restored

e2e_finish
