#!/usr/bin/env bash
# What a refusal leaves on a real terminal, as a screen reader reads it back: each spoken text a
# line of its own. The program run from its build folder (no qvl.cfg anywhere, no installed
# defaults) adds one line on standard error, after the usage text, saying where it looked and
# what to do. With standard output a pipe, the screen is shown on the terminal (/dev/tty) and the
# pipe gets plain text only.
source "$(dirname "$0")/lib.sh"

capture_lines() { e2e_capture | grep -v '^$'; }
# Runs a shell command line in a fresh 80x25 pane, from the work directory; "QVL-EXITED:status"
# follows it.
start_pane() {
  tmux -S "$E2E_SOCK" -f "$E2E_DIR/tmux.conf" new-session -d -x 80 -y 25 -s qvl \
    "cd '$E2E_DIR/work' && stty -g >'$E2E_DIR/stty.before' && $1; echo QVL-EXITED:\$?; stty -g >'$E2E_DIR/stty.after'; sleep 600"
}

mkdir -p "$E2E_DIR/work" "$E2E_DIR/home"
cp "$QVL_SRC/examples/tbt-comma.txt" "$E2E_DIR/work/"

# The build folder's qvl, for a user with no settings anywhere.
E2E_ENV=(HOME="$E2E_DIR/home")
e2e_start tbt-comma.txt out.txt
e2e_check "no configuration: status 1" e2e_wait_for "QVL-EXITED:1"
e2e_check "the refusal is a line of its own" bash -c "tmux -S '$E2E_SOCK' capture-pane -p -t qvl | grep -qx 'could not find the configuration file'"
e2e_check "and so is the usage text after it" bash -c "tmux -S '$E2E_SOCK' capture-pane -p -t qvl | grep -qx 'You must use the following format or the program will not work!'"
advice_follows_usage() {
  local lines usage advice
  lines=$(capture_lines)
  usage=$(grep -nx 'qvl textfile.txt outfile.txt' <<<"$lines" | cut -d: -f1)
  advice=$(grep -n '^qvl: no qvl.cfg in the working directory' <<<"$lines" | cut -d: -f1)
  [ -n "$usage" ] && [ -n "$advice" ] && [ "$advice" -gt "$usage" ]
}
e2e_check "then where qvl looked and what to do, on the normal terminal" advice_follows_usage
e2e_check "naming the user's folder and the defaults' place" \
  bash -c "tmux -S '$E2E_SOCK' capture-pane -J -p -t qvl | grep -qF '$E2E_DIR/home/.config/qvl/, and no installed defaults in $(dirname "$(dirname "$QVL_BIN")")/share/qvl/'"
e2e_check "and what to copy" \
  bash -c "tmux -S '$E2E_SOCK' capture-pane -J -p -t qvl | grep -qF 'copy examples/qvl.cfg and examples/qvl.hlp into one of those folders'"
e2e_check "nothing is made for the user" test -z "$(ls -A "$E2E_DIR/home")"
e2e_stop

# One argument: "ARGUMENT Error" and the usage text, read back apart.
cp "$QVL_SRC/examples/qvl.cfg" "$E2E_DIR/work/"
E2E_ENV=()
e2e_start tbt-comma.txt
e2e_check "one argument: status 2" e2e_wait_for "QVL-EXITED:2"
e2e_check "ARGUMENT Error is a line of its own" bash -c "tmux -S '$E2E_SOCK' capture-pane -p -t qvl | grep -qx 'ARGUMENT Error'"
e2e_stop

# A file of no known layout, standard output a pipe: three plain lines in the pipe, and no
# full-screen view was started for it.
printf 'Book list\r\n\r\nA Title RC 1\r\nby X\r\n\r\n' >"$E2E_DIR/work/odd.txt"
start_pane "'$QVL_BIN' odd.txt out.txt | cat >'$E2E_DIR/piped.txt'"
e2e_check "unknown layout: ends" e2e_wait_for "QVL-EXITED:0"
e2e_check "the pipe has the refusal's three texts, one a line" test "$(cat "$E2E_DIR/piped.txt")" = \
  "$(printf '%s\n' "Sorry:  I can't figure out what type of file this is!" \
    "I can normally parse braille book review, talking book topics and cassette" "catalog files.")"
e2e_check "the pipe has no terminal code" bash -c "! grep -q \$'\\e' '$E2E_DIR/piped.txt'"
e2e_stop

# A whole session with standard output a pipe: the screen is on the terminal, the pipe gets the
# exit screen as plain text.
start_pane "'$QVL_BIN' tbt-comma.txt out.txt | cat >'$E2E_DIR/piped.txt'"
e2e_check "piped: the entry is shown on the terminal" e2e_wait_for "^RC 40101"
e2e_keys Enter
e2e_check "piped: keys work" e2e_wait_for "^RC 40102"
e2e_keys i  # export is off in the sample: a beep, on the terminal
sleep 0.3
e2e_keys Escape
e2e_check "piped: ends normally" e2e_wait_for "QVL-EXITED:0"
e2e_check "piped: terminal restored: modes, normal screen, cursor" e2e_terminal_restored
e2e_check "the pipe has the exit screen" grep -qx "Thank You" "$E2E_DIR/piped.txt"
e2e_check "and nothing of the entry screen" bash -c "! grep -q 'RC 4010' '$E2E_DIR/piped.txt'"
e2e_check "and no terminal code, nor a bell" bash -c "! grep -q \$'[\\e\\a]' '$E2E_DIR/piped.txt'"
e2e_finish
