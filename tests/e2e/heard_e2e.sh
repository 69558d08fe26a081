#!/usr/bin/env bash
# What a blind reader hears with the bundled configuration (option 18, SPEAK PROMPTS AND
# CONFIRMATIONS, is on) through qvl's own speech channel: each screen as it opens, each prompt
# and each key typed at it, every bookmark change, the reason after each refusal, where-am-I,
# a search that finds nothing, and the question Esc asks before dropping changed bookmarks.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/keys_lib.sh"

e2e_setup_samples tbt-comma.txt
keys_start tbt-comma.txt out.txt
e2e_check "first entry" e2e_wait_for "^RC 40101"
e2e_check "the cursor waits at the start of the entry" cursor_at "0 0"

# --- A prompt and the keys typed at it ---
heard_mark
e2e_keys j
e2e_check "j: the prompt is heard" heard "Jump to #:"
e2e_check "j: the cursor waits after the prompt" cursor_at "23 11"
heard_mark
e2e_keys 4
e2e_keys 2
e2e_check "typed keys are heard one by one" heard_exactly "4" "2"
heard_mark
e2e_keys BSpace
e2e_check "Backspace speaks the character it erased" heard_exactly "2"
e2e_keys Escape
e2e_keys Escape
heard_mark
e2e_keys Enter
e2e_check "Esc on the emptied line left the prompt: Enter pages on" e2e_wait_for "^RC 40102"
e2e_check "the cursor waits at the start of the new entry" cursor_at "0 0"

# --- Keys with no action on the entry screen, as the real terminal delivers them ---
for key in z Home End Left; do
  heard_mark
  e2e_keys "$key"
  e2e_check "$key: answered with its name" heard "$key: no action, F1 for help"
  e2e_check "$key: the answer stands on row 24" row_matches 24 "^$key: no action, F1 for help$"
done
heard_mark
e2e_keys S-F1
e2e_check "Shift-F1, which qvl has no code for, is answered too" heard "this key: no action, F1 for help"
e2e_check "the entry stays" row_matches 1 "^RC 40102"

# --- Bookmarks ---
heard_mark
e2e_keys C-F9
e2e_check "Ctrl-F9: the bookmark set is heard" heard "bookmark 1 set at entry 2"
heard_mark
e2e_keys 3
e2e_check "3: an unset bookmark is said to be unset" heard "bookmark 3 is not set"
heard_mark
e2e_keys u
e2e_check "u: its prompt is heard" heard "clear bookmark: press 1 to 4"
heard_mark
e2e_keys 1
e2e_check "u 1: the bookmark cleared is heard" heard "bookmark 1 cleared"
heard_mark
e2e_keys m
e2e_keys 2
e2e_check "m 2: the bookmark set is heard" heard "set bookmark: press 1 to 4" "bookmark 2 set at entry 2"
heard_mark
e2e_keys b
e2e_check "b: the save is heard, and that it is done" heard "Saving book Marks:" "book marks saved"

# --- Refusals: the beep, then the reason ---
heard_mark
e2e_keys F4
e2e_check "F4 without a search term: beep and reason" heard "$beep" "no search term: F3 chooses one"
heard_mark
e2e_keys C-a
e2e_check "Ctrl-A on a listed author: beep and the name" heard "$beep" "already listed: Harriet Whitcombe"

# --- Where am I ---
heard_mark
e2e_keys "?"
e2e_check "?: entry, heading and category, bookmarks and search" \
  heard "entry 2, FICTION Mysteries, bookmark 2 at entry 2, no search term"

# --- Screens ---
heard_mark
e2e_keys /
e2e_check "/: the information screen's name, then its rows" heard "File information" "FILE INFORMATION" "BOOK MARKS" "Books Parsed: 2"
e2e_check "/: the cursor waits at the top" cursor_at "0 0"
e2e_keys Escape
e2e_check "back to the entry" e2e_wait_for "^RC 40102"
heard_mark
e2e_keys F1
e2e_check "F1: the help says what it is before its first line" heard "Help"
e2e_keys Escape
e2e_check "Esc leaves the help" e2e_wait_for "^RC 40102"
# Ctrl-A left the configuration editor's cursor on [auto-search].
heard_mark
e2e_keys F2
e2e_check "F2: the configuration editor" heard "Configuration Editor" "auto-search"
heard_mark
e2e_keys Enter
e2e_check "the auto-search list: title, key line, page line, first item" \
  heard "auto-search" "[A] Add  [E] Edit  [R] Remove [S] Save [ESC] Exit" "page (1 of 1)  Total Items 4" "Harriet Whitcombe"
heard_mark
e2e_keys a
e2e_check "a: the add prompt is heard" heard "add: "
heard_mark
e2e_keys X
e2e_check "the typed key is heard" heard "X"
heard_mark
e2e_keys Escape
e2e_keys Escape
e2e_check "Esc twice clears the line and leaves the prompt" row_matches 24 "^cancelled$"
e2e_check "Esc twice: both are answered" heard "line cleared" "cancelled"
e2e_keys Escape
e2e_check "back in the configuration editor" row_matches 1 "^Configuration Editor"
e2e_keys Down
heard_mark
e2e_keys Enter
e2e_check "the append template: title, key line, the template" \
  heard "append" "[R] Clear and Restart  {Esc} Exit" "template: BLANK NUMBER TITLE AUTHOR NARRATOR CASSETTE MARK DATE"
e2e_keys Escape
e2e_check "back in the configuration editor" row_matches 1 "^Configuration Editor"
e2e_keys Up
e2e_keys Up
e2e_keys Up
e2e_keys Up
heard_mark
e2e_keys Enter
e2e_check "the speech options: title, key line, first option" \
  heard "SPEECH CONFIGURATION MENU" "[Return-Space] Toggle  [Esc] Exit" "BOOK NUMBER, ON"
heard_mark
e2e_keys Up
e2e_check "Up wraps to option 18, heard with its value" heard "SPEAK PROMPTS AND CONFIRMATIONS, ON"
e2e_keys Escape
e2e_check "back in the configuration editor" row_matches 1 "^Configuration Editor"
e2e_keys Escape
e2e_check "back to the entry" e2e_wait_for "^RC 40102"

# --- A search that finds nothing ---
heard_mark
e2e_keys F3
e2e_check "F3: the search menu" heard "SEARCH MENU" "BOOK NUMBER"
heard_mark
e2e_keys Enter
e2e_check "Enter: the term prompt" heard "BOOK NUMBER SEARCH: "
e2e_keys z
e2e_check "the typed key is heard" heard "z"
e2e_keys Enter
e2e_keys Escape
e2e_check "back to the entry" e2e_wait_for "^RC 40102"
heard_mark
e2e_keys F4
e2e_check "F4: not found, then the end-of-file prompt" \
  heard "not found" "Process complete: End of file c=continue  e=end  r=restart"
e2e_check "the cursor waits at the start of the prompt" cursor_at "23 0"
e2e_keys c
e2e_check "c goes back to where the search began" e2e_wait_for "^RC 40102"

# --- Esc with bookmarks changed since the save ---
e2e_keys m
e2e_keys 3
heard_mark
e2e_keys Escape
e2e_check "Esc asks first" \
  heard "Book marks changed: b saves and ends, Esc ends unsaved, other keys stay"
e2e_check "the question waits at the start of row 24" cursor_at "23 0"
heard_mark
e2e_keys x
e2e_check "any other key stays on the entry" row_matches 24 "^staying$"
e2e_check "and says so" heard "staying"
e2e_keys Escape
e2e_check "Esc asks again" e2e_wait_for "^Book marks changed"
e2e_keys Escape
e2e_check "Esc again ends without saving" e2e_wait_for "QVL-EXITED:0"
e2e_check "the saved bookmarks are the ones b saved" \
  grep -q $'^tbt-comma.txt  0 2 0 0\r$' "$E2E_DIR/work/qvl.mrk"
e2e_check "terminal restored" e2e_terminal_restored

e2e_finish
