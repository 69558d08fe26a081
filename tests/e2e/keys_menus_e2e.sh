#!/usr/bin/env bash
# Every key of the search menu, the field search and the auto-search keys, and of the settings
# screens (configuration editor, speech options, list editor, template editor) in a real
# terminal, on the small catalogue of keys_lib.sh: what each key shows and highlights, where the
# cursor waits, what is heard, and what the saves write to qvl.cfg.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/keys_lib.sh"

keys_setup
work="$E2E_DIR/work"
cfg="$work/qvl.cfg"
highlighted="$bright_white 40"
plain="$normal_white 40"
# Waits until column 1 of `row` is highlighted and the cursor stands there.
highlight_on() {
  colours_at "$1" 1 "$highlighted" && cursor_at "$(($1 - 1)) 0"
}
not_highlighted() { colours_at "$1" 1 "$plain"; }

keys_start keys.txt out.txt exp.txt
e2e_check "first entry" row_matches 1 "^RC 101$"

# --- Field search: F4 before a term, the search menu, F4 ---
heard_mark
e2e_keys F4
e2e_check "F4 with no search term beeps" heard "$beep"
e2e_check "F4 with no term leaves the entry" row_matches 1 "^RC 101$"

heard_mark
e2e_keys F3
e2e_check "F3 shows the search menu" row_matches 1 "^    SEARCH MENU$"
e2e_check "F3: the five categories on rows 5 to 9" \
  bash -c "tmux -S '$E2E_SOCK' capture-pane -p -t qvl | sed -n 5,9p | tr '\n' '|' | grep -qx 'BOOK NUMBER|TITLE|AUTHOR|NARRATED|ANNOTATION|'"
e2e_check "F3: the title and the first category are heard" heard "SEARCH MENU" "BOOK NUMBER"
e2e_check "F3: BOOK NUMBER is highlighted and holds the cursor" highlight_on 5
heard_mark
e2e_keys Down
e2e_check "Down highlights TITLE" highlight_on 6
e2e_check "Down: BOOK NUMBER is plain again" not_highlighted 5
e2e_check "Down: TITLE is heard" heard "TITLE"
heard_mark
e2e_keys Up
e2e_check "Up highlights BOOK NUMBER" highlight_on 5
e2e_check "Up: BOOK NUMBER is heard" heard "BOOK NUMBER"
heard_mark
e2e_keys Up
e2e_check "Up on the first row wraps to ANNOTATION" highlight_on 9
e2e_check "Up: ANNOTATION is heard" heard "ANNOTATION"
heard_mark
e2e_keys P
e2e_check "P moves down as Down does, wrapping to BOOK NUMBER" highlight_on 5
e2e_check "P: BOOK NUMBER is heard" heard "BOOK NUMBER"
heard_mark
e2e_keys H
e2e_check "H moves up as Up does" highlight_on 9
e2e_check "H: ANNOTATION is heard" heard "ANNOTATION"
e2e_keys P
e2e_check "P: BOOK NUMBER" highlight_on 5
e2e_keys Down
e2e_check "Down: TITLE" highlight_on 6
e2e_keys Down
e2e_check "Down: AUTHOR" highlight_on 7
heard_mark
e2e_keys Enter
e2e_check "Enter asks for the author term on row 15" row_matches 15 "^AUTHOR SEARCH:$"
e2e_check "Enter: the prompt is heard" heard "AUTHOR SEARCH: "
e2e_check "Enter: the cursor waits just after the prompt" cursor_at "14 15"
e2e_keys colt
e2e_check "the term is echoed" row_matches 15 "^AUTHOR SEARCH: colt$"
heard_mark
e2e_keys Enter
e2e_check "Enter: the term stands beside AUTHOR" row_matches 7 "^AUTHOR {8}colt$"
e2e_check "Enter: the prompt is gone" row_matches 15 "^$"
e2e_check "Enter: the menu is heard anew with the term" heard "SEARCH MENU" "AUTHOR" "colt"
e2e_check "Enter: the term is highlighted with its name" colours_at 7 15 "$highlighted"
e2e_check "Enter: AUTHOR keeps the highlight and the cursor" highlight_on 7
e2e_keys Space
e2e_check "Space asks for the term too" row_matches 15 "^AUTHOR SEARCH:$"
e2e_keys "="
e2e_check "= is echoed" row_matches 15 "^AUTHOR SEARCH: =$"
heard_mark
e2e_keys Enter
e2e_check "= keeps the term as it was" row_matches 7 "^AUTHOR {8}colt$"
e2e_check "=: the kept term is heard" heard "SEARCH MENU" "AUTHOR" "colt"
heard_mark
e2e_keys Escape
e2e_check "Esc goes back to the entry" row_matches 1 "^RC 101$"
e2e_check "Esc: row 24 shows the chosen search" row_matches 24 "^AUTHOR: colt$"
e2e_check "Esc: the entry is heard" heard "RC 101" "Alpha Dawn"
e2e_check "Esc: the chosen search is shown, not heard" not_heard "AUTHOR: colt"

heard_mark
e2e_keys F4
e2e_check "F4 finds the next entry by Cy Colt" row_matches 1 "^RC 103$"
e2e_check "F4: Searching is heard, then the found entry" heard "Searching" "RC 103" "Gamma Trail"
e2e_check "F4: row 24 is clear after the search" row_matches 24 "^$"
e2e_check "F4: the cursor waits at the start of the entry" cursor_at "0 0"
e2e_keys F4
e2e_check "F4 again finds the next match" row_matches 1 "^RC 104$"
e2e_keys F4
e2e_check "F4 with no further match: the end-of-file prompt" \
  row_matches 24 "^Process complete: End of file c=continue  e=end  r=restart$"
e2e_keys c
e2e_check "c returns to where that search began" row_matches 1 "^RC 104$"

# --- The auto-search list from the entry screen ---
heard_mark
e2e_keys C-a
e2e_check "Ctrl-A with an author already listed beeps" heard "$beep"
heard_mark
e2e_keys C-n
e2e_keys /
e2e_check "/ shows the information screen" row_matches 5 "^FILE INFORMATION$"
e2e_check "Ctrl-N added the narrator: three terms listed" row_matches 17 "^TOTAL: AUTO SEARCH LIST 3 "
e2e_check "Ctrl-N did not beep" not_heard "$beep"
e2e_keys r
e2e_check "a key leaves the information screen" row_matches 1 "^RC 104$"
e2e_keys r
e2e_check "r: entry 1" row_matches 1 "^RC 101$"
heard_mark
e2e_keys C-a
e2e_keys /
e2e_check "Ctrl-A added the author: four terms listed" row_matches 17 "^TOTAL: AUTO SEARCH LIST 4 "
e2e_check "Ctrl-A with a new author did not beep" not_heard "$beep"
e2e_keys Escape
e2e_check "Esc leaves the information screen, not qvl" row_matches 1 "^RC 101$"
heard_mark
e2e_keys a
e2e_check "a finds the next entry holding a listed term" row_matches 1 "^RC 102$"
e2e_check "a: row 24 names the term found" row_matches 24 "^Ann Archer$"
e2e_check "a: Auto Searching, then the term, then the entry is heard" \
  heard "Auto Searching" "Ann Archer" "RC 102"
e2e_keys a
e2e_check "a again: the next entry with a listed term" row_matches 1 "^RC 103$"
e2e_check "a again: its term on row 24" row_matches 24 "^Cy Colt$"

# --- Configuration editor ---
heard_mark
e2e_keys F2
e2e_check "F2 shows the configuration editor" row_matches 1 "^Configuration Editor$"
e2e_check "F2: the title is bright white on blue" colours_at 1 1 "$bright_white 44"
e2e_check "F2: [config] is highlighted and holds the cursor" highlight_on 4
e2e_check "F2: the title and [config] are heard" heard "Configuration Editor" "[config]"
heard_mark
e2e_keys Up
e2e_check "Up on the first section wraps to [export]" highlight_on 9
e2e_check "Up: [export] is heard" heard "[export]"
e2e_check "Up: [config] is plain again" not_highlighted 4
heard_mark
e2e_keys Down
e2e_check "Down wraps back to [config]" highlight_on 4
e2e_check "Down: [config] is heard" heard "[config]"
heard_mark
e2e_keys Down
e2e_check "Down: [subtitles]" highlight_on 5
e2e_check "Down: [subtitles] is heard" heard "[subtitles]"
heard_mark
e2e_keys Enter
e2e_check "Enter opens the subtitles list" row_matches 1 "^\[subtitles\] +page \(1 of 1\)  Total Items 2$"
e2e_check "the subtitles are listed" row_matches 5 "^Biography$"
e2e_check "the title and the first subtitle are heard" heard "[subtitles]" "Adventure"
e2e_check "Adventure is highlighted and holds the cursor" highlight_on 4
e2e_keys Escape
e2e_check "Esc: back in the configuration editor" highlight_on 5
e2e_keys Down
e2e_keys Down
e2e_check "Down Down: [auto-search]" highlight_on 7
heard_mark
e2e_keys Enter
e2e_check "Enter opens the auto-search list" row_matches 1 "^\[auto-search\] +page \(1 of 1\)  Total Items 4$"
e2e_check "the hit counts stand beside the terms" \
  bash -c "tmux -S '$E2E_SOCK' capture-pane -p -t qvl | sed -n 4,7p | sed 's/  */ /g' | tr '\n' '|' | grep -qx 'Cy Colt 1|Nobody Known 0|Eve Eastwood 0|Ann Archer 1|'"
e2e_check "the hit count of the highlighted term is heard after it" heard "[auto-search]" "Cy Colt" "1"
heard_mark
e2e_keys Escape
e2e_check "Esc goes back to the configuration editor" row_matches 1 "^Configuration Editor$"
e2e_check "Esc: the section left is still highlighted" highlight_on 7
e2e_check "Esc: the editor is heard anew" heard "Configuration Editor" "[auto-search]"

# --- Speech options ---
e2e_keys Up
e2e_keys Up
e2e_keys Up
e2e_check "Up three times: [config]" highlight_on 4
heard_mark
e2e_keys Enter
e2e_check "Enter on [config] opens the speech options" row_matches 1 "^SPEACH CONFIGURATION MENU$"
e2e_check "the key line on row 25" row_matches 25 "^\[Return-Space\] Toggle  \[Esc\] Exit$"
e2e_check "the first option and its value are heard" \
  heard "SPEACH CONFIGURATION MENU" "BOOK NUMBER" "ON"
e2e_check "BOOK NUMBER is highlighted and holds the cursor" highlight_on 4
e2e_check "its value is highlighted too" colours_at 4 40 "$highlighted"
heard_mark
e2e_keys Down
e2e_check "Down highlights TITLE" highlight_on 5
e2e_check "Down: TITLE and its value are heard" heard "TITLE" "ON"
e2e_keys Up
e2e_check "Up: BOOK NUMBER" highlight_on 4
heard_mark
e2e_keys Up
e2e_check "Up on the first option wraps to the last" highlight_on 21
e2e_check "Up: SPEAK PROMPTS AND CONFIRMATIONS is heard" heard "SPEAK PROMPTS AND CONFIRMATIONS" "OFF"
e2e_keys P
e2e_check "P moves down, wrapping to BOOK NUMBER" highlight_on 4
e2e_keys H
e2e_check "H moves up, wrapping to the last option" highlight_on 21
for row in 20 19 18 17 16 15; do
  e2e_keys Up
  e2e_check "Up: row $row" highlight_on "$row"
done
e2e_check "option 12 reads OFF" row_matches 15 "^SHOW AUTHOR AND NARRATOR +OFF$"
heard_mark
e2e_keys Enter
e2e_check "Enter switches it ON" row_matches 15 "^SHOW AUTHOR AND NARRATOR +ON$"
e2e_check "Enter: the option and its new value are heard" heard "SHOW AUTHOR AND NARRATOR" "ON"
e2e_check "Enter: the highlight and the cursor stay" highlight_on 15
e2e_keys Up
e2e_check "Up: option 11" highlight_on 14
e2e_keys Space
e2e_check "Space switches option 11 ON" row_matches 14 "^SPEEK RAW DISPLAY +ON$"
heard_mark
e2e_keys s
e2e_check "s: the save is announced" heard "saving Configuration..."
e2e_check "s writes the options line" \
  bash -c "for i in \$(seq 50); do head -1 '$cfg' | grep -qx \$'\\\\[config\\\\] 111111111111101010\\r' && exit 0; sleep 0.1; done; exit 1"
e2e_check "s: the cursor goes back to the highlighted option" cursor_at "13 0"
e2e_keys Space
e2e_check "Space switches option 11 OFF again" row_matches 14 "^SPEEK RAW DISPLAY +OFF$"
heard_mark
e2e_keys S
e2e_check "S saves as s does" heard "saving Configuration..."
e2e_check "S writes the options line" \
  bash -c "for i in \$(seq 50); do head -1 '$cfg' | grep -qx \$'\\\\[config\\\\] 111111111101101010\\r' && exit 0; sleep 0.1; done; exit 1"
heard_mark
e2e_keys Escape
e2e_check "Esc goes back to the configuration editor" row_matches 1 "^Configuration Editor$"
e2e_check "Esc: [config] still highlighted" highlight_on 4
e2e_check "Esc with AUTO SAVE off saves nothing more" not_heard "^saving"

# --- List editor: the headings, 25 items on two pages ---
e2e_keys Down
e2e_keys Down
e2e_check "Down Down: [headings]" highlight_on 6
heard_mark
e2e_keys Enter
e2e_check "Enter opens the headings list" row_matches 1 "^\[headings\] +page \(1 of 2\)  Total Items 25$"
e2e_check "the page line ends in column 79" bash -c "[ \$(tmux -S '$E2E_SOCK' capture-pane -p -t qvl | head -1 | wc -L) -eq 79 ]"
e2e_check "the key line on row 25" row_matches 25 "^\[A\] Add  \[E\] Edit  \[R\] Remove \[S\] Save \[ESC\] Exit$"
e2e_check "the title and the first item are heard" heard "[headings]" "FICTION"
e2e_check "FICTION is highlighted and holds the cursor" highlight_on 4
heard_mark
e2e_keys Down
e2e_check "Down highlights NONFICTION" highlight_on 5
e2e_check "Down: NONFICTION is heard" heard "NONFICTION"
heard_mark
e2e_keys Up
e2e_check "Up highlights FICTION" highlight_on 4
e2e_check "Up: FICTION is heard" heard "FICTION"
heard_mark
e2e_keys NPage
e2e_check "PgDn shows page 2" row_matches 1 "page \(2 of 2\)  Total Items 25$"
e2e_check "PgDn: items 21 to 25" row_matches 8 "^Shelf 25$"
e2e_check "PgDn: the same row, item 21, is highlighted" highlight_on 4
e2e_check "PgDn: item 21 is heard" heard "Shelf 21"
heard_mark
e2e_keys PPage
e2e_check "PgUp shows page 1" row_matches 1 "page \(1 of 2\)  Total Items 25$"
e2e_check "PgUp: FICTION is highlighted again" highlight_on 4
e2e_check "PgUp: FICTION is heard" heard "FICTION"
e2e_keys a
e2e_check "a asks on row 24" row_matches 24 "^add:$"
e2e_check "a: the cursor waits after the prompt" cursor_at "23 5"
e2e_keys "Shelf 26"
e2e_check "a: the item is echoed" row_matches 24 "^add: Shelf 26$"
heard_mark
e2e_keys Enter
e2e_check "a: the list shows its last page with the new item" row_matches 1 "page \(2 of 2\)  Total Items 26$"
e2e_check "a: the new item is highlighted on row 9" highlight_on 9
e2e_check "a: the new item is heard" heard "Shelf 26"
e2e_check "a: the prompt is gone" row_matches 24 "^$"
heard_mark
e2e_keys e
e2e_check "e asks for the new text beside the item" row_matches 9 "^Shelf 26 +Edit:$"
e2e_check "e: Edit: is heard" heard "Edit:"
e2e_check "e: the cursor waits after Edit:" cursor_at "8 34"
e2e_keys "Shelf Z"
heard_mark
e2e_keys Enter
e2e_check "e: the item takes the new text" row_matches 9 "^Shelf Z$"
e2e_check "e: the new text is heard" heard "Shelf Z"
e2e_check "e: the item keeps the highlight" highlight_on 9
e2e_keys Up
e2e_check "Up: Shelf 25" highlight_on 8
heard_mark
e2e_keys r
e2e_check "r removes the highlighted item" row_matches 1 "Total Items 25$"
e2e_check "r: the next item moves up into its row" row_matches 8 "^Shelf Z$"
e2e_check "r: the item now on the row is highlighted and heard" heard "Shelf Z"
e2e_check "r: the highlight stays on the row" highlight_on 8
heard_mark
e2e_keys s
e2e_check "s: the save is announced" heard "saving Configuration..."
headings_saved() {
  tr -d '\r' <"$cfg" | sed -n '/^\[headings\]$/,/^$/p' | tail -4 | tr '\n' '|' | grep -qx 'Shelf 23|Shelf 24|Shelf Z||'
}
e2e_check "s writes the edited list" keys_wait_until headings_saved
e2e_check "s: the cursor goes back to the highlighted item" cursor_at "7 0"
heard_mark
e2e_keys Escape
e2e_check "Esc goes back to the configuration editor" row_matches 1 "^Configuration Editor$"
e2e_check "Esc: [headings] still highlighted" highlight_on 6

# --- Template editor: [append] ---
e2e_keys Down
e2e_keys Down
e2e_check "Down Down: [append]" highlight_on 8
heard_mark
e2e_keys Enter
e2e_check "Enter opens the append template" row_matches 1 "^\[append\]$"
e2e_check "the key line on row 25" row_matches 25 "^\[R\] Clear and Restart  \{Esc\} Exit$"
e2e_check "the template's fields stand in column 30" row_matches 5 "^NUMBER {23}TITLE$"
e2e_check "the title and the first field name are heard" heard "[append]" "BLANK"
e2e_check "BLANK is highlighted and holds the cursor" highlight_on 4
heard_mark
e2e_keys Down
e2e_check "Down highlights NUMBER" highlight_on 5
e2e_check "Down: NUMBER is heard" heard "NUMBER"
e2e_keys Up
e2e_check "Up: BLANK" highlight_on 4
heard_mark
e2e_keys Up
e2e_check "Up on the first name wraps to type" highlight_on 19
e2e_check "Up: type is heard" heard "type"
e2e_keys Enter
e2e_check "Enter appends the highlighted name to the template" row_matches 6 "^TITLE {24}type$"
e2e_check "Enter: type keeps the highlight" highlight_on 19
e2e_keys r
e2e_check "r clears the template" row_matches 4 "^BLANK$"
e2e_check "r: nothing is left in column 30" row_matches 5 "^NUMBER$"
e2e_keys Down
e2e_check "Down on the last name wraps to BLANK" highlight_on 4
e2e_keys Down
e2e_check "Down: NUMBER" highlight_on 5
e2e_keys Enter
e2e_check "Enter: NUMBER is the first field" row_matches 4 "^BLANK {24}NUMBER$"
e2e_keys Down
e2e_keys Down
e2e_check "Down Down: AUTHOR" highlight_on 7
e2e_keys Enter
e2e_check "Enter: AUTHOR is the second field" row_matches 5 "^NUMBER {23}AUTHOR$"
heard_mark
e2e_keys s
e2e_check "s: the save is announced" heard "saving Configuration..."
e2e_check "s writes the template line" \
  bash -c "for i in \$(seq 50); do grep -qx \$'\\\\[append\\\\] NUMBER AUTHOR\\r' '$cfg' && exit 0; sleep 0.1; done; exit 1"
e2e_check "s: the cursor goes back to the highlighted name" cursor_at "6 0"
e2e_keys Escape
e2e_check "Esc goes back to the configuration editor" row_matches 1 "^Configuration Editor$"
e2e_check "Esc: [append] still highlighted" highlight_on 8
e2e_keys Down
e2e_check "Down: [export]" highlight_on 9
heard_mark
e2e_keys Enter
e2e_check "Enter opens the export template" row_matches 1 "^\[export\]$"
e2e_check "the export template's fields stand in column 30" row_matches 5 "^NUMBER {23}AUTHOR$"
e2e_check "the field name highlighted in [append] is highlighted here too" highlight_on 7
e2e_check "the title and that field name are heard" heard "[export]" "AUTHOR"
e2e_keys Escape
e2e_check "Esc: back in the configuration editor" highlight_on 9
heard_mark
e2e_keys Escape
e2e_check "Esc leaves the configuration editor for the entry" row_matches 1 "^RC 103$"
e2e_check "the option switched on shows: Author: before the author" row_matches 3 "^Author: Cy Colt$"
e2e_check "the entry is heard with the prefix" heard "RC 103" "Gamma Trail" "Author: " "Cy Colt"
e2e_keys w
e2e_check "w writes through the new template" file_holds "$work/out.txt" "RC 103" "AUTHOR: Cy Colt"
e2e_keys Escape
e2e_check "Esc ends" e2e_wait_for "QVL-EXITED:0"
e2e_check "the saved sections stayed saved: options line" \
  bash -c "head -1 '$cfg' | grep -qx \$'\\\\[config\\\\] 111111111101101010\\r'"
e2e_finish
