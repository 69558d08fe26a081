#!/usr/bin/env bash
# Searching and writing in a real terminal: choose the title category on the search menu, type a
# term, find the entry with F4, append it with "w" and read the append file back.
source "$(dirname "$0")/lib.sh"

e2e_setup_samples tbt-comma.txt
e2e_start tbt-comma.txt out.txt
e2e_check "first entry" e2e_wait_for "^RC 40101"

e2e_keys F3
e2e_check "F3 opens the search menu" e2e_wait_for "^    SEARCH MENU"
e2e_check "the menu title is spoken" e2e_wait_spoken "^SEARCH MENU$"
e2e_keys Down
e2e_check "Down highlights and speaks TITLE" e2e_wait_spoken "^TITLE$"
e2e_keys Enter
e2e_check "Enter asks for the title term on row 15" e2e_wait_for "^TITLE SEARCH:$"
e2e_check "the cursor waits just after the prompt" test "$(e2e_cursor)" = "14 14"
e2e_keys lighthouse Enter
e2e_check "the term stands beside TITLE" e2e_wait_for "^TITLE {9}lighthouse$"
e2e_keys Escape
e2e_check "Esc shows the chosen term on row 24" e2e_wait_for "^TITLE: lighthouse$"
e2e_check "the chosen term is not spoken" \
  bash -c "! grep -q 'TITLE: lighthouse' '$E2E_DIR/spoken.txt'"

e2e_keys F4
e2e_check "F4 finds the entry whose title holds the term" e2e_wait_for "^RC 40140$"
e2e_check "the title over two catalogue lines is one field" \
  e2e_wait_for "^The Remarkable Account of the Lighthouse at Gannet Point$"
e2e_check "Searching is spoken" e2e_wait_spoken "^Searching$"

e2e_keys w
e2e_check "w says appended" e2e_wait_for "^appended$"
today=$(date +%m-%d-%Y)
printf '%s\r\n' "" "RC 40140" "The Remarkable Account of the Lighthouse at Gannet Point" \
  "AUTHOR: Ida Fairbrook" "NARRATOR: Patrick Hollis" "2 cassettes TBT January-February 1998" \
  "MARK: 4" "DATE: $today" >"$E2E_DIR/expected.txt"
e2e_check "the append file holds the entry through the sample template" \
  cmp "$E2E_DIR/expected.txt" "$E2E_DIR/work/out.txt"

e2e_keys Escape
e2e_check "Esc ends" e2e_wait_for "QVL-EXITED:0"
e2e_check "terminal restored" e2e_terminal_restored

e2e_finish
