#!/usr/bin/env bash
# The keys of the screens reached from the entry screen besides the menus, in a real terminal:
# the help viewer's page key and Esc, the information screen's any key, Alt-E, Alt-F1 to Alt-F4
# and x 1-4, and Esc at the end. A stand-in command interpreter ($SHELL) notes how qvl started it.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/keys_lib.sh"

keys_setup
work="$E2E_DIR/work"
calls="$E2E_DIR/calls.log"
# The interpreter: for interactive use (no arguments) it shows a line and reads one, so the test
# can see that it holds the terminal; with a batch file it runs the file as sh would.
cat >"$E2E_DIR/fake-shell" <<SH
#!/bin/sh
if [ \$# -eq 0 ]; then
  echo FAKE-SHELL-HERE
  read answer
  echo "interactive \$answer" >>'$calls'
else
  echo "batch \$*" >>'$calls'
  exec /bin/sh "\$@"
fi
SH
chmod +x "$E2E_DIR/fake-shell"
for n in 1 2 3 4; do printf 'echo "qvl-f%s.bat ran" >>%q\n' "$n" "$calls" >"$work/qvl-f$n.bat"; done
calls_are_now() { [ -f "$calls" ] && [ "$(cat "$calls")" = "$(printf '%s\n' "$@")" ]; }
calls_are() {
  keys_wait_until calls_are_now "$@" && return 0
  echo "calls.log holds:"
  sed 's/^/  | /' "$calls" 2>/dev/null
  return 1
}
entry_1_heard=("RC 101" "Alpha Dawn" "Ann Archer" "Ned North" "RC 102"
  "The first of two. Prequel to Beta Dusk (RC 102). 2001.")
entry_2_heard=("RC 102" "Beta Dusk" "Ann Archer" "Ned North" "RC 101"
  "The second of two. Sequel to Alpha Dawn (RC 101). 2002.")

E2E_ENV=("SHELL=$E2E_DIR/fake-shell")
keys_start keys.txt out.txt
e2e_check "first entry" row_matches 1 "^RC 101$"

# --- Help: F1, a page key, Esc; then every page to the end ---
help_file="$work/qvl.hlp"
help_lines=$(wc -l <"$help_file")
help_line() { sed -n "${1}p" "$help_file" | tr -d '\r'; }
# The non-empty lines from..to of the help file: what those rows make heard.
help_heard() { sed -n "${1},${2}p" "$help_file" | tr -d '\r' | grep -v '^$'; }
mapfile -t page_1 < <(help_heard 1 25)
mapfile -t page_2 < <(help_heard 26 50)
heard_mark
e2e_keys F1
e2e_check "F1 shows the first help page" row_is 1 "$(help_line 1)"
e2e_check "F1: the page fills all 25 rows" row_is 25 "$(help_line 25)"
e2e_check "F1: the help is bright white on red" colours_at 1 1 "$bright_white 41"
e2e_check "F1: every line of the page is heard, in order" heard_exactly "${page_1[@]}"
heard_mark
e2e_keys Space
e2e_check "Space turns to the second page" row_is 1 "$(help_line 26)"
e2e_check "page 2: line 50 on row 25" row_is 25 "$(help_line 50)"
e2e_check "page 2: its lines are heard, in order" heard_exactly "${page_2[@]}"
heard_mark
e2e_keys Escape
e2e_check "Esc leaves the help for the same entry" row_matches 1 "^RC 101$"
e2e_check "Esc: the entry is in the normal colours again" colours_at 1 1 "$normal_white 40"
e2e_check "Esc: the entry is heard" heard_exactly "${entry_1_heard[@]}"
e2e_check "Esc: the cursor waits at the start of the entry" cursor_at "0 0"

e2e_keys F1
e2e_check "F1 again starts at the first page" row_is 1 "$(help_line 1)"
full_pages=$((help_lines / 25))
for page in $(seq 2 "$full_pages"); do
  e2e_keys Enter
  e2e_check "a key turns to page $page" row_is 1 "$(help_line $((25 * (page - 1) + 1)))"
done
# The mark is taken once the whole of the last full page has been heard.
last_full_page_heard() { [ "$(tail -1 "$E2E_DIR/spoken.txt")" = "$(help_heard 1 $((25 * full_pages)) | tail -1)" ]; }
e2e_check "the last full page is heard to its end" keys_wait_until last_full_page_heard
heard_mark
e2e_keys Enter
e2e_check "after the last page the entry comes back by itself" row_matches 1 "^RC 101$"
mapfile -t last_page < <(help_heard $((25 * full_pages + 1)) "$help_lines")
e2e_check "the last, short page is heard, then the entry" heard_exactly "${last_page[@]}" "${entry_1_heard[@]}"

# --- File information: any key leaves it and does nothing else ---
heard_mark
e2e_keys /
e2e_check "/ shows the information screen" row_matches 5 "^FILE INFORMATION$"
e2e_check "/: it is bright white on blue" colours_at 5 1 "$bright_white 44"
e2e_check "/: the issue header on rows 1 to 3" \
  bash -c "tmux -S '$E2E_SOCK' capture-pane -p -t qvl | sed -n 1,3p | tr '\n' '|' | grep -qx 'Talking Book Topics|March-April 2001|Issue 7, a catalogue for the key tests|'"
e2e_check "/: the catalogue in column 30" row_matches 6 "^SOURCE FILE {18}keys\.txt$"
e2e_check "/: without an export file, export goes to the append file" row_matches 8 "^EXPORT FILE {18}out\.txt$"
e2e_check "/: the bookmarks, none set" row_matches 12 "^BOOK MARK 1   0 +BOOK MARK 3   0$"
e2e_check "/: under SEARCH a blank row: no search chosen yet" \
  bash -c "tmux -S '$E2E_SOCK' capture-pane -p -t qvl | sed -n 15,17p | tr '\n' '|' | grep -Eqx 'SEARCH\|\|TOTAL: AUTO SEARCH LIST 2  +HEADINGS 25  +SUBTITLES 2\|'"
e2e_check "/: one entry parsed" row_matches 23 "^Books Parsed: 1$"
e2e_keys Enter
e2e_check "Enter leaves the information screen" row_matches 1 "^RC 101$"
e2e_check "nothing on the information screen was heard" heard_exactly "${entry_1_heard[@]}"
heard_mark
e2e_keys Enter
e2e_check "the Enter that left it did not page: this Enter shows entry 2" row_matches 1 "^RC 102$"
e2e_check "entry 2 heard once" heard_exactly "${entry_2_heard[@]}"

# --- The command interpreter ---
e2e_keys M-e
e2e_check "Alt-E hands the terminal to \$SHELL" e2e_wait_for "^FAKE-SHELL-HERE$"
e2e_check "Alt-E: the entry is off the screen" bash -c "! tmux -S '$E2E_SOCK' capture-pane -p -t qvl | grep -q 'M1 M2 M3 M4'"
heard_mark
e2e_keys "hello" Enter
e2e_check "Alt-E: the interpreter started with no arguments read the typed line" calls_are "interactive hello"
e2e_check "Alt-E: the same entry is drawn again afterwards" row_matches 1 "^RC 102$"
e2e_check "Alt-E: and heard again" heard_exactly "${entry_2_heard[@]}"
e2e_check "Alt-E: the cursor waits at the start of the entry" cursor_at "0 0"
e2e_check "Alt-E: the interpreter's screen is gone" bash -c "! tmux -S '$E2E_SOCK' capture-pane -p -t qvl | grep -q FAKE-SHELL-HERE"

# --- Batch files: Alt-F1 to Alt-F4, then x 1 to x 4 ---
expected_calls=("interactive hello")
for n in 1 2 3 4; do
  heard_mark
  e2e_keys "M-F$n"
  expected_calls+=("batch $work/qvl-f$n.bat" "qvl-f$n.bat ran")
  e2e_check "Alt-F$n runs qvl-f$n.bat through \$SHELL" calls_are "${expected_calls[@]}"
  e2e_check "Alt-F$n: the entry is drawn and heard again" heard_exactly "${entry_2_heard[@]}"
done
for n in 1 2 3 4; do
  heard_mark
  e2e_keys x
  e2e_check "x says on row 24 what it waits for" row_matches 24 "^run batch file: press 1 to 4$"
  e2e_check "x: the prompt is heard" heard "run batch file: press 1 to 4"
  e2e_keys "$n"
  expected_calls+=("batch $work/qvl-f$n.bat" "qvl-f$n.bat ran")
  e2e_check "x $n runs qvl-f$n.bat" calls_are "${expected_calls[@]}"
  e2e_check "x $n: the entry is drawn and heard again" heard_exactly "run batch file: press 1 to 4" "${entry_2_heard[@]}"
done
e2e_keys x
e2e_check "x prompt" row_matches 24 "^run batch file: press 1 to 4$"
e2e_keys q
e2e_check "x followed by another key cancels: row 24 cleared" row_matches 24 "^$"
e2e_keys Space
e2e_check "Space then pages as usual" row_matches 1 "^RC 103$"
e2e_check "x q ran nothing" calls_are "${expected_calls[@]}"

# --- Esc ends qvl with the exit screen ---
heard_mark
e2e_keys Escape
e2e_check "Esc ends qvl with status 0" e2e_wait_for "QVL-EXITED:0"
# The exit screen's texts are build settings: take them from the header the build generated.
product_text() { sed -n "s/.*$1 = \"\(.*\)\";/\1/p" "$(dirname "$QVL_BIN")/generated/product.h"; }
exit_heard=()
for name in kTitle kDescription kCredit kYear kVersion; do exit_heard+=("$(product_text "$name")"); done
exit_heard+=("If you like this program please consider sending a donation to:")
for name in kAddress1 kAddress2 kAddress3; do
  text=$(product_text "$name")
  [ -n "$text" ] && exit_heard+=("$text")
done
exit_heard+=("Thank You")
e2e_check "Esc: the exit screen is heard from its title to Thank You" heard_exactly "${exit_heard[@]}"
e2e_check "Esc: the exit screen stays on the terminal" e2e_wait_for "^Thank You$"
e2e_check "terminal restored" e2e_terminal_restored
e2e_finish
