#!/usr/bin/env bash
# The information screen, the help viewer, a batch hook, the command interpreter and the exit
# screen, driven through the real binary in a tmux pane.
source "$(dirname "$0")/lib.sh"

e2e_setup_samples tbt-comma.txt
work="$E2E_DIR/work"
# The batch file shows a line of its own for a moment, so the redraw after it can be seen.
printf 'echo "batch two ran" > f2-ran.txt\necho BATCH-TWO-SCREEN\nsleep 1\n' >"$work/qvl-f2.bat"
# An extended regular expression that matches `text` literally.
literal() { printf '%s' "$1" | sed 's/[][\\.^$*+?(){}|/]/\\&/g'; }

e2e_start tbt-comma.txt out.txt
e2e_check "first entry shown" e2e_wait_for "RC [0-9]+"
first_row=$(literal "$(e2e_capture | head -1)")

# "/" and a key back.
e2e_keys /
e2e_check "information screen shown" e2e_wait_for "^FILE INFORMATION"
e2e_check "catalogue named at column 30" e2e_wait_for "^SOURCE FILE {18}tbt-comma\.txt$"
e2e_check "bookmark file named" e2e_wait_for "^BOOK MARK FILE {15}qvl\.mrk$"
e2e_check "first entry counted" e2e_wait_for "^Books Parsed: 1$"
# Bright white on blue: the row's escape sequence sets background blue (44).
blue_row() { e2e_capture_colors | head -1 | grep -q "97m.*44m"; }
e2e_check "information screen is blue" blue_row
e2e_keys x
e2e_check "a key returns to the entry" e2e_wait_for "RC [0-9]+"
no_info() { ! e2e_capture | grep -q "FILE INFORMATION"; }
e2e_check "information screen gone" no_info

# F1 on the bundled help file; Esc at the page wait leaves it.
help_first=$(head -1 "$work/qvl.hlp" | tr -d '\r')
help_25=$(sed -n 25p "$work/qvl.hlp" | tr -d '\r')
e2e_keys F1
e2e_check "help page shown" e2e_wait_for "^$help_first"
e2e_check "first help line spoken" e2e_wait_spoken "^$help_first$"
e2e_check "25th help line spoken" e2e_wait_spoken "^$help_25$"
red_row() { e2e_capture_colors | grep "$help_first" | grep -q "41m"; }
e2e_check "help text is white on red" red_row
e2e_keys Escape
e2e_check "Esc leaves the help" e2e_wait_for "^$first_row"
still_running() { ! e2e_capture | grep -q "QVL-EXITED"; }
e2e_check "Esc in the help does not end qvl" still_running

# Alt-F2 runs qvl-f2.bat from the configuration directory, then the entry is redrawn.
e2e_keys M-F2
wait_until() { for _ in $(seq 1 100); do "$@" && return 0; sleep 0.1; done; return 1; }
wait_file() { wait_until test -s "$1"; }
e2e_check "qvl-f2.bat ran" wait_file "$work/f2-ran.txt"
e2e_check "the batch file wrote its file" grep -q "batch two ran" "$work/f2-ran.txt"
e2e_check "the batch file had the terminal" e2e_wait_for "^BATCH-TWO-SCREEN"
e2e_check "the same entry is redrawn" e2e_wait_for "^$first_row"
batch_screen_gone() { ! e2e_capture | grep -q "BATCH-TWO-SCREEN"; }
e2e_check "the redraw replaced the batch file's screen" wait_until batch_screen_gone

# Alt-E hands the terminal to the interpreter; leaving it brings the entry back.
e2e_keys M-e
entry_gone() { ! e2e_capture | grep -q "M1 M2 M3 M4"; }
e2e_check "the interpreter has the terminal" wait_until entry_gone
sleep 0.5
e2e_keys "echo shell-was-here > shell-ran.txt" Enter "exit" Enter
e2e_check "the interpreter ran the typed command" wait_file "$work/shell-ran.txt"
e2e_check "the entry is back after the interpreter" e2e_wait_for "M1 M2 M3 M4"
e2e_check "the same entry after the interpreter" e2e_wait_for "^$first_row"
e2e_keys /
e2e_check "still the first entry after both hand-overs" e2e_wait_for "^Books Parsed: 1$"
e2e_keys x
e2e_check "back from the information screen" e2e_wait_for "^$first_row"

# Esc: the exit screen stays readable after qvl has ended.
e2e_keys Escape
e2e_check "qvl ends with status 0" e2e_wait_for "QVL-EXITED:0"
# The title is a build setting: take it from the header the build generated.
title=$(sed -n 's/.*kTitle = "\(.*\)";/\1/p' "$(dirname "$QVL_BIN")/generated/product.h")
e2e_check "exit screen title left on the terminal" e2e_wait_for "^ +$(literal "$title")$"
e2e_check "donation line left on the terminal" \
  e2e_wait_for "^If you like this program please consider sending a donation to:$"
e2e_check "Thank You left on the terminal" e2e_wait_for "^Thank You$"
spoken_last() { [ "$(tail -1 "$E2E_DIR/spoken.txt")" = "$1" ]; }
e2e_check "Thank You was spoken last" spoken_last "Thank You"
e2e_check "terminal restored: modes, normal screen, cursor" e2e_terminal_restored

e2e_finish
