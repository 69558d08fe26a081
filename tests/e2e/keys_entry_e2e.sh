#!/usr/bin/env bash
# Every key of the entry screen and of the end-of-file prompt in a real terminal, on a small
# catalogue of five entries (keys_lib.sh): what each key shows, where the cursor then waits, what
# is heard, and what reaches the bookmark, append and export files. The menus, the settings
# screens and the hand-overs have their own scripts; tests/e2e/README.md lists which script
# presses which key.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/keys_lib.sh"

keys_setup
work="$E2E_DIR/work"
status_mysteries="Talking Book Topics  FICTION Mysteries"
status_westerns="Talking Book Topics  FICTION Westerns"

# The entry screen waits with the cursor at the start of the entry's first row, where a braille
# display shows it.
entry_start="0 0"
# What entries 1 and 2 make heard: rows 1 to 4, the prequel or the sequel number, the annotation.
entry_1_heard=("RC 101" "Alpha Dawn" "Ann Archer" "Ned North" "RC 102"
  "The first of two. Prequel to Beta Dusk (RC 102). 2001.")
entry_2_heard=("RC 102" "Beta Dusk" "Ann Archer" "Ned North" "RC 101"
  "The second of two. Sequel to Alpha Dawn (RC 101). 2002.")

keys_start keys.txt out.txt exp.txt
e2e_check "the first entry is shown" row_matches 1 "^RC 101$"
e2e_check "the new heading, then the entry's rows are heard, in screen order" \
  heard_exactly "$status_mysteries" "${entry_1_heard[@]}"
e2e_check "the cursor waits at the start of the entry" cursor_at "$entry_start"

# --- Paging ---
heard_mark
e2e_keys Enter
e2e_check "Enter shows the next entry" row_matches 1 "^RC 102$"
e2e_check "Enter: its sequel number on row 6" row_matches 6 "^RC 101$"
e2e_check "Enter: the entry is heard, the unchanged heading is not" \
  heard_exactly "${entry_2_heard[@]}"
e2e_check "Enter: the cursor waits at the start of the entry" cursor_at "$entry_start"

heard_mark
e2e_keys Space
e2e_check "Space shows the next entry" row_matches 1 "^RC 103$"
e2e_check "Space: row 25 shows the new category" row_matches 25 "^$status_westerns +M1 M2 M3 M4$"
e2e_check "Space: the new category is heard before the entry" \
  heard "$status_westerns" "RC 103" "Gamma Trail" "Cy Colt" "Dee Drover"

heard_mark
e2e_keys PPage
e2e_check "PgUp shows the entry before" row_matches 1 "^RC 102$"
e2e_check "PgUp: back in Mysteries, the category, then the entry is heard" \
  heard_exactly "$status_mysteries" "${entry_2_heard[@]}"
e2e_check "PgUp: the cursor waits at the start of the entry" cursor_at "$entry_start"

# --- Jump, with line input's Backspace and Esc ---
e2e_keys j
e2e_check "j asks for the number on row 24" row_matches 24 "^Jump to #:$"
e2e_check "j: the cursor waits in column 12 of row 24" cursor_at "23 11"
e2e_keys 4
e2e_keys 5
e2e_check "typed digits are echoed" row_matches 24 "^Jump to #: 45$"
e2e_check "the cursor follows the typed text" cursor_at "23 13"
e2e_keys BSpace
e2e_check "Backspace erases the last character" row_matches 24 "^Jump to #: 4$"
e2e_check "Backspace: the cursor steps back" cursor_at "23 12"
e2e_keys 1
e2e_keys 2
e2e_check "typing goes on after Backspace" row_matches 24 "^Jump to #: 412$"
e2e_keys Escape
e2e_check "Esc in line input erases the whole line" row_matches 24 "^Jump to #:$"
e2e_check "Esc: the cursor is back after the prompt" cursor_at "23 11"
still_running() { ! e2e_capture | grep -q "QVL-EXITED"; }
e2e_check "Esc in line input does not end qvl" still_running
heard_mark
e2e_keys 4
e2e_keys Enter
e2e_check "j with 4 shows entry 4" row_matches 1 "^RC 104$"
e2e_check "j: entry 4 is heard" heard "RC 104" "Delta Mesa" "Cy Colt" "Eve Eastwood"
e2e_check "j: row 24 is clear again" row_matches 24 "^$"

# --- Restart, and the end-of-file prompt before any search ---
heard_mark
e2e_keys r
e2e_check "r restarts at the first entry" row_matches 1 "^RC 101$"
e2e_check "r: the first heading is heard again" heard "$status_mysteries" "RC 101"
e2e_keys j
e2e_check "j prompt again" row_matches 24 "^Jump to #:$"
e2e_keys 5 Enter
e2e_check "j with 5 shows the last entry" row_matches 1 "^RC 105$"
heard_mark
e2e_keys Enter
eof_line="END OF FILE: c=continue  r=restart  e=end"
e2e_check "Enter on the last entry: the end-of-file prompt on row 24" row_matches 24 "^$eof_line$"
e2e_check "the prompt is heard" heard "$eof_line"
e2e_check "the last entry stays on the screen" row_matches 1 "^RC 105$"
heard_mark
e2e_keys R
e2e_keys Up
e2e_keys c
e2e_keys Enter
e2e_check "R and Up at the prompt do nothing; c with no search run yet starts again at the top" \
  row_matches 1 "^RC 102$"
e2e_check "c: row 24 is clear" row_matches 24 "^$"
e2e_check "c: entry 1 is heard with its heading, then Enter's entry 2" \
  heard "$status_mysteries" "${entry_1_heard[@]}" "${entry_2_heard[@]}"
e2e_check "nothing else was heard after the prompt" \
  heard_exactly "$status_mysteries" "${entry_1_heard[@]}" "${entry_2_heard[@]}"
e2e_keys r
e2e_check "r from entry 2 shows entry 1" row_matches 1 "^RC 101$"

# --- Skip to the next category ---
heard_mark
e2e_keys c
e2e_check "c skips to the first entry of the next category" row_matches 1 "^RC 103$"
e2e_check "c: row 25 names the new category" row_matches 25 "^$status_westerns "
e2e_check "c: the new category is heard, then the entry" heard "$status_westerns" "RC 103"
e2e_check "c: entry 2, skipped, is not heard" not_heard "^Beta Dusk$"

# --- Bookmarks by function key: set with Ctrl-F9..F12, go with F9..F12, clear with Shift ---
e2e_keys r
e2e_check "r: entry 1 again" row_matches 1 "^RC 101$"
e2e_check "no bookmark is set: M1 to M4 light blue" marks_are off off off off
heard_mark
e2e_keys C-F9
e2e_check "Ctrl-F9 turns M1 bright white" marks_are on off off off
e2e_keys Enter
e2e_check "Enter: entry 2" row_matches 1 "^RC 102$"
e2e_check "setting a bookmark draws row 25 without speaking it; the entry follows" \
  heard_exactly "${entry_2_heard[@]}"
e2e_keys C-F10
e2e_check "Ctrl-F10 turns M2 bright white" marks_are on on off off
e2e_keys Enter
e2e_check "Enter: entry 3" row_matches 1 "^RC 103$"
e2e_keys C-F11
e2e_check "Ctrl-F11 turns M3 bright white" marks_are on on on off
e2e_keys Enter
e2e_check "Enter: entry 4" row_matches 1 "^RC 104$"
e2e_keys C-F12
e2e_check "Ctrl-F12 turns M4 bright white" marks_are on on on on
e2e_keys F9
e2e_check "F9 goes to bookmark 1" row_matches 1 "^RC 101$"
e2e_check "F9: the cursor waits at the start of the entry" cursor_at "$entry_start"
e2e_keys F10
e2e_check "F10 goes to bookmark 2" row_matches 1 "^RC 102$"
e2e_keys F11
e2e_check "F11 goes to bookmark 3" row_matches 1 "^RC 103$"
heard_mark
e2e_keys F12
e2e_check "F12 goes to bookmark 4" row_matches 1 "^RC 104$"
e2e_check "F12: entry 4 is heard" heard "RC 104" "Delta Mesa"

heard_mark
e2e_keys b
e2e_check "b says on row 24 that it saves" row_matches 24 "^Saving book Marks:$"
e2e_check "b: the message is heard" heard "Saving book Marks:"
e2e_check "b writes the four bookmarks of this catalogue to qvl.mrk" \
  file_holds "$work/qvl.mrk" "keys.txt  1 2 3 4"

e2e_keys S-F9
e2e_check "Shift-F9 turns M1 light blue" marks_are off on on on
e2e_keys S-F10
e2e_check "Shift-F10 turns M2 light blue" marks_are off off on on
e2e_check "Shift-F10 clears row 24" row_matches 24 "^$"
e2e_keys S-F11
e2e_check "Shift-F11 turns M3 light blue" marks_are off off off on
e2e_keys S-F12
e2e_check "Shift-F12 turns M4 light blue" marks_are off off off off
e2e_keys F9
e2e_keys Enter
e2e_check "F9 with bookmark 1 cleared does nothing; Enter goes on from entry 4" \
  row_matches 1 "^RC 105$"
e2e_check "clearing writes nothing: qvl.mrk keeps the saved bookmarks" \
  file_holds "$work/qvl.mrk" "keys.txt  1 2 3 4"

# --- The same by the keys that reach qvl on every keyboard: m 1-4, digits 1-4, u 1-4 ---
e2e_keys r
e2e_check "r: entry 1" row_matches 1 "^RC 101$"
heard_mark
e2e_keys m
e2e_check "m says on row 24 what it waits for" row_matches 24 "^set bookmark: press 1 to 4$"
e2e_check "m: the prompt is heard" heard "set bookmark: press 1 to 4"
e2e_keys 1
e2e_check "m 1 turns M1 bright white" marks_are on off off off
e2e_check "m 1 clears row 24" row_matches 24 "^$"
e2e_keys Enter
e2e_check "Enter: entry 2" row_matches 1 "^RC 102$"
e2e_keys m
e2e_check "m prompt" row_matches 24 "^set bookmark: press 1 to 4$"
e2e_keys 2
e2e_check "m 2 turns M2 bright white" marks_are on on off off
e2e_keys Enter
e2e_check "Enter: entry 3" row_matches 1 "^RC 103$"
e2e_keys m
e2e_check "m prompt" row_matches 24 "^set bookmark: press 1 to 4$"
e2e_keys 3
e2e_check "m 3 turns M3 bright white" marks_are on on on off
e2e_keys Enter
e2e_check "Enter: entry 4" row_matches 1 "^RC 104$"
e2e_keys m
e2e_check "m prompt" row_matches 24 "^set bookmark: press 1 to 4$"
e2e_keys 4
e2e_check "m 4 turns M4 bright white" marks_are on on on on
e2e_keys 1
e2e_check "1 goes to bookmark 1" row_matches 1 "^RC 101$"
e2e_keys 2
e2e_check "2 goes to bookmark 2" row_matches 1 "^RC 102$"
e2e_keys 3
e2e_check "3 goes to bookmark 3" row_matches 1 "^RC 103$"
e2e_keys 4
e2e_check "4 goes to bookmark 4" row_matches 1 "^RC 104$"
e2e_check "4: the cursor waits at the start of the entry" cursor_at "$entry_start"
heard_mark
e2e_keys u
e2e_check "u says on row 24 what it waits for" row_matches 24 "^clear bookmark: press 1 to 4$"
e2e_check "u: the prompt is heard" heard "clear bookmark: press 1 to 4"
e2e_keys 1
e2e_check "u 1 turns M1 light blue" marks_are off on on on
e2e_keys u
e2e_check "u prompt" row_matches 24 "^clear bookmark: press 1 to 4$"
e2e_keys 2
e2e_check "u 2 turns M2 light blue" marks_are off off on on
e2e_keys u
e2e_check "u prompt" row_matches 24 "^clear bookmark: press 1 to 4$"
e2e_keys 3
e2e_check "u 3 turns M3 light blue" marks_are off off off on
e2e_keys u
e2e_check "u prompt" row_matches 24 "^clear bookmark: press 1 to 4$"
e2e_keys 4
e2e_check "u 4 turns M4 light blue" marks_are off off off off
e2e_keys m
e2e_check "m prompt" row_matches 24 "^set bookmark: press 1 to 4$"
e2e_keys Escape
e2e_check "Esc after m cancels it: row 24 is cleared" row_matches 24 "^$"
e2e_keys Enter
e2e_check "Esc after m does not end qvl; Enter goes on" row_matches 1 "^RC 105$"
e2e_check "Esc after m set no bookmark" marks_are off off off off

# --- Prequels and sequels ---
e2e_keys r
e2e_check "r: entry 1, its prequel number on row 5" row_matches 5 "^RC 102$"
heard_mark
e2e_keys F5
e2e_check "F5 goes to the entry numbered on row 5" row_matches 1 "^RC 102$"
e2e_check "F5: row 24 says PROCESSING" row_matches 24 "^PROCESSING$"
e2e_check "F5: PROCESSING is heard before the entry" heard "PROCESSING" "RC 102" "Beta Dusk"
e2e_check "F5: the cursor waits at the start of the entry" cursor_at "$entry_start"
e2e_keys F6
e2e_check "F6 goes to the entry numbered on row 6" row_matches 1 "^RC 101$"
e2e_keys p
e2e_check "p clears the prequel number found in the text" row_matches 5 "^$"
e2e_check "p: the rest of the entry stays" row_matches 1 "^RC 101$"
e2e_keys p
e2e_check "a second p fills it in again" row_matches 5 "^RC 102$"
e2e_keys Enter
e2e_check "Enter: entry 2" row_matches 1 "^RC 102$"
e2e_keys s
e2e_check "s clears the sequel number found in the text" row_matches 6 "^$"
e2e_keys s
e2e_check "a second s fills it in again" row_matches 6 "^RC 101$"
heard_mark
e2e_keys F7
e2e_check "F7 says on row 24 what it asks for" row_matches 24 "^PREQUEL-SEQUEL ENTRY FIELD$"
e2e_check "F7: the request is heard" heard "PREQUEL-SEQUEL ENTRY FIELD"
e2e_check "F7: the cursor waits at the start of row 5" cursor_at "4 0"
e2e_keys "rc 7"
e2e_check "F7: the number is typed on row 5" row_matches 5 "^rc 7$"
e2e_keys Enter
e2e_check "F7: the typed number stands on row 5 in capitals" row_matches 5 "^RC 7$"
e2e_check "F7: row 24 is clear after the redraw" row_matches 24 "^$"
e2e_keys F8
e2e_check "F8 blanks row 6 for the number" row_matches 6 "^$"
e2e_check "F8: the cursor waits at the start of row 6" cursor_at "5 0"
e2e_keys "="
e2e_keys Enter
e2e_check "F8 with = keeps the sequel number" row_matches 6 "^RC 101$"
e2e_check "F8 with = leaves the typed prequel" row_matches 5 "^RC 7$"
e2e_keys F8
e2e_check "F8 again" cursor_at "5 0"
e2e_keys "rc 8" Enter
e2e_check "F8 with a typed number stores it in capitals" row_matches 6 "^RC 8$"
heard_mark
e2e_keys F6
complete_line="Process complete: End of file c=continue  e=end  r=restart"
e2e_check "F6 to a number no entry has ends in the end-of-file prompt" \
  row_matches 24 "^$complete_line$"
e2e_check "the prompt is heard" heard "$complete_line"
e2e_keys c
e2e_check "c returns to the entry where F6 was pressed" row_matches 1 "^RC 102$"
e2e_check "c: that entry is read anew, its own sequel number back" row_matches 6 "^RC 101$"

# --- Append and export ---
heard_mark
e2e_keys w
e2e_check "w says appended on row 24" row_matches 24 "^appended$"
e2e_check "w: appended is heard" heard "appended"
e2e_check "w appends the entry through the append template" \
  file_holds "$work/out.txt" "RC 102" "Beta Dusk"
heard_mark
e2e_keys i
e2e_check "i says Exported on row 24" row_matches 24 "^Exported$"
e2e_check "i: Exported is heard" heard "Exported"
e2e_check "i exports the entry through the export template" \
  file_holds "$work/exp.txt" "RC 102" "Ann Archer"
e2e_check "i leaves the append file alone" file_holds "$work/out.txt" "RC 102" "Beta Dusk"
heard_mark
e2e_keys l
e2e_check "l: appended, then Exported, is heard" heard "appended" "Exported"
e2e_check "l appends the entry" file_holds "$work/out.txt" "RC 102" "Beta Dusk" "RC 102" "Beta Dusk"
e2e_check "l exports the entry" file_holds "$work/exp.txt" "RC 102" "Ann Archer" "RC 102" "Ann Archer"
e2e_keys Enter
e2e_check "Enter: entry 3" row_matches 1 "^RC 103$"
e2e_keys PPage
e2e_check "a written entry is starred on row 1" row_matches 1 "^\*RC 102$"
e2e_check "and on row 4" row_matches 4 "^\*Ned North$"

# --- The end-of-file prompt after a search: c, r and e ---
# Jumps to the last entry and pages on into the end-of-file prompt.
to_end_of_file_prompt() {
  e2e_keys j
  e2e_check "j prompt" row_matches 24 "^Jump to #:$"
  e2e_keys 5 Enter
  e2e_check "j 5: the last entry" row_matches 1 "^RC 105$"
  e2e_keys Enter
  e2e_check "Enter: the end-of-file prompt" row_matches 24 "^$eof_line$"
}

to_end_of_file_prompt
e2e_keys c
e2e_check "c goes back to where the last search (F6) began" row_matches 1 "^\*RC 102$"
to_end_of_file_prompt
heard_mark
e2e_keys r
e2e_check "r at the prompt starts again at the first entry" row_matches 1 "^RC 101$"
e2e_check "r: the first entry is heard with its heading" heard "$status_mysteries" "RC 101"
to_end_of_file_prompt
heard_mark
e2e_keys e
e2e_check "e at the prompt ends qvl with status 0" e2e_wait_for "QVL-EXITED:0"
e2e_check "e: the exit screen is left on the terminal" e2e_wait_for "^Thank You$"
e2e_check "e: Thank You is heard last" bash -c "[ \"\$(tail -1 '$E2E_DIR/spoken.txt')\" = 'Thank You' ]"
e2e_check "terminal restored" e2e_terminal_restored
e2e_check "nothing is saved on the way out: qvl.mrk as b left it" \
  file_holds "$work/qvl.mrk" "keys.txt  1 2 3 4"

e2e_finish
