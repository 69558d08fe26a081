#!/usr/bin/env bash
# The shelf in a real terminal: qvl started on a folder of the samples lists them newest first,
# the cursor on the highlighted row; a search of every issue lists its hits; a hit opens its
# issue, Home and End reach the terminal as keys, an appended book is marked in the web issue's
# other form, and Esc comes back step by step and ends qvl.
source "$(dirname "$0")/lib.sh"

e2e_setup_samples
mkdir -p "$E2E_DIR/work/issues"
for sample in tbt-comma.txt tbt-digital.txt bbr.txt tbt-web.html tbt-web.txt README.md; do
  cp "$QVL_SRC/examples/$sample" "$E2E_DIR/work/issues/"
done
# The sample configuration with option 18 on: the shelf's title is heard.
sed -i '1s/^\[config\] \([01]*\)/[config] 111111111111101111/' "$E2E_DIR/work/qvl.cfg"
e2e_start issues out.txt

e2e_check "the shelf's title" e2e_wait_for "^Shelf: 5 issues$"
e2e_check "the newest issue first, the web page named beside its saved text" \
  e2e_wait_for "^Talking Book Topics, January–February 2026 \(tbt-web.html\)$"
e2e_check "the oldest issue on row 7" \
  bash -c "tmux -S '$E2E_SOCK' capture-pane -p -t qvl | sed -n 7p | grep -qx 'Talking Book Topics, January-February 1998'"
e2e_check "the file that is no catalogue counted" e2e_wait_for "^1 file here is not a catalogue$"
e2e_check "the title and the highlighted row are heard" e2e_wait_spoken "^Shelf: 5 issues$"
e2e_check "the cursor rests on the highlighted row" test "$(e2e_cursor)" = "2 0"

e2e_keys End
e2e_check "End reaches the last row, heard" e2e_wait_spoken "^1 file here is not a catalogue$"
e2e_check "the cursor follows it" test "$(e2e_cursor)" = "7 0"
e2e_keys Home
e2e_check "Home goes back to the first row" bash -c "sleep 0.3; test \"\$(tmux -S '$E2E_SOCK' display-message -p -t qvl '#{cursor_y}')\" = 2"

e2e_keys F3 Down Enter
e2e_check "the search menu asks for a title" e2e_wait_for "^TITLE SEARCH:$"
e2e_keys lantern Enter
e2e_check "the term stands beside TITLE" e2e_wait_for "^TITLE {9}lantern$"
e2e_keys Escape
e2e_check "Esc is back on the shelf, the term on row 24" e2e_wait_for "^TITLE: lantern$"
e2e_keys F4
e2e_check "the results list the hits of every issue" e2e_wait_for "^Hits for TITLE: lantern$"
e2e_check "the count when the search ends" e2e_wait_for "^8 hits in 5 issues$"
e2e_check "the first hit is heard" \
  e2e_wait_spoken "^Talking Book Topics, January–February 2026 \(tbt-web.html\), entry 1: DB139182"

e2e_keys Down Down Enter
e2e_check "the third hit opens its issue at its entry" e2e_wait_for "^DB 81234$"
e2e_keys w
e2e_check "w appends it" e2e_wait_for "^appended$"
e2e_keys Escape
e2e_check "Esc comes back to the hits" e2e_wait_for "^Hits for TITLE: lantern$"
e2e_check "with the highlight where it was" test "$(e2e_cursor)" = "4 0"
e2e_keys Up Up Enter
e2e_check "the first hit opens the web page" e2e_wait_for "^DB139182$"
e2e_keys w
e2e_check "w appends it" e2e_wait_for "^appended$"
e2e_keys Escape
e2e_check "back to the hits" e2e_wait_for "^Hits for TITLE: lantern$"
e2e_keys Escape
e2e_check "Esc on the hits comes back to the shelf" e2e_wait_for "^Shelf: 5 issues$"
e2e_keys Down Enter
e2e_check "the web issue's saved text marks the book appended from its page" e2e_wait_for "^\*DB139182$"
e2e_keys Escape Escape
e2e_check "Esc on the shelf ends through the exit screen" e2e_wait_for "QVL-EXITED:0"
e2e_check "the exit screen stays" e2e_wait_for "Thank You"
e2e_check "terminal restored" e2e_terminal_restored
e2e_check "the append file holds both books" bash -c "grep -q 'DB 81234' '$E2E_DIR/work/out.txt' && grep -q 'DB139182' '$E2E_DIR/work/out.txt'"
e2e_check "nothing was written in the folder" test "$(ls "$E2E_DIR/work/issues" | wc -l)" = 6

e2e_finish
