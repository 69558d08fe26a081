#!/usr/bin/env bash
# A running qvl that is sent SIGINT (from elsewhere: the Ctrl-C key reaches it as a key), SIGTERM
# or SIGHUP, or that meets a fatal error (SIGABRT, as from abort()), gives the terminal back as it
# found it: the same stty modes, the normal screen, the cursor visible, the keypad in its normal
# mode. It dies of the signal, as the shell reports.
# So does every other signal that ends a process by default (SIGUSR1, SIGALRM, SIGXCPU ...), but
# SIGXFSZ, which qvl ignores so that a write past the file size limit fails and is reported
# (faults_e2e.sh shows that): sent from elsewhere, it changes nothing.
source "$(dirname "$0")/lib.sh"

e2e_setup_samples tbt-comma.txt

pane_flag() { tmux -S "$E2E_SOCK" display-message -p -t qvl "#{$1}"; }

# The pid of qvl: the one child of the pane's shell while qvl runs.
qvl_pid() {
  local shell_pid
  shell_pid=$(pane_flag pane_pid)
  ps -o pid= --ppid "$shell_pid" | tr -d ' ' | head -n 1
}

# The keypad modes a normal end leaves, to compare the other ways out with.
e2e_start tbt-comma.txt out.txt
e2e_wait_for "RC 40101" >/dev/null
e2e_keys Escape
e2e_wait_for "QVL-EXITED:0" >/dev/null
normal_keypad="$(pane_flag keypad_flag) $(pane_flag keypad_cursor_flag)"
tmux -S "$E2E_SOCK" kill-server

for case in "INT 130" "TERM 143" "HUP 129" "ABRT 134" "USR1 138" "USR2 140" "ALRM 142" "XCPU 152" \
  "VTALRM 154" "PROF 155" "SYS 159" "RTMIN $((128 + $(kill -l RTMIN)))"; do
  read -r signal status <<<"$case"
  e2e_start tbt-comma.txt out.txt
  e2e_check "SIG$signal: qvl shows its first entry" e2e_wait_for "RC 40101"
  # Something on the way: a page on, so the screen is not the first one drawn.
  e2e_keys Enter
  e2e_check "SIG$signal: qvl pages on" e2e_wait_for "RC 40102"
  pid=$(qvl_pid)
  e2e_check "SIG$signal: qvl's process found" test -n "$pid"
  [ -n "$pid" ] && kill -s "$signal" "$pid"
  e2e_check "SIG$signal: qvl dies of the signal (status $status)" e2e_wait_for "QVL-EXITED:$status"
  e2e_check "SIG$signal: terminal restored: modes, normal screen, cursor" e2e_terminal_restored
  e2e_check "SIG$signal: keypad back in its normal mode" \
    test "$(pane_flag keypad_flag) $(pane_flag keypad_cursor_flag)" = "$normal_keypad"
  tmux -S "$E2E_SOCK" kill-server
done

e2e_start tbt-comma.txt out.txt
e2e_check "SIGXFSZ: qvl shows its first entry" e2e_wait_for "RC 40101"
pid=$(qvl_pid)
e2e_check "SIGXFSZ: qvl's process found" test -n "$pid"
[ -n "$pid" ] && kill -s XFSZ "$pid"
e2e_keys Enter
e2e_check "SIGXFSZ: qvl goes on and pages" e2e_wait_for "RC 40102"
e2e_keys Escape
e2e_check "SIGXFSZ: qvl then ends normally" e2e_wait_for "QVL-EXITED:0"
tmux -S "$E2E_SOCK" kill-server

e2e_finish
