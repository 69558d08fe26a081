#!/usr/bin/env bash
# The settings screens in a real terminal: F2, the speech options menu, an option switched on
# and saved with "s", Esc back out of the menu, the editor and qvl; at the next start the file
# and the menu both hold the new value.
source "$(dirname "$0")/lib.sh"

e2e_setup_samples tbt-comma.txt
cfg="$E2E_DIR/work/qvl.cfg"
# The sample has "GO TO BOOK MARK 1 ON STARTUP" (option 14) off; after the save only that digit
# of the options line differs.
grep -q $'^\[config\] 111111111111101111\r$' "$cfg" || { echo "FAIL: unexpected sample qvl.cfg"; exit 1; }
sed $'1s/^\\[config\\] 111111111111101111\r$/[config] 111111111111111111\r/' "$cfg" >"$E2E_DIR/expected.cfg"

option_14_reads() {  # the pane row of option 14 ends in the given value
  e2e_wait_for "^GO TO BOOK MARK 1 ON STARTUP +$1 *\$"
}

e2e_start tbt-comma.txt out.txt
e2e_check "first entry" e2e_wait_for "^RC 40101"
e2e_keys F2
e2e_check "F2 shows the configuration editor" e2e_wait_for "^Configuration Editor"
e2e_check "its title is spoken" e2e_wait_spoken "^Configuration Editor$"
e2e_check "the six section tags" bash -c "tmux -S '$E2E_SOCK' capture-pane -p -t qvl | sed -n 4,9p | tr '\n' ' ' | grep -qx '\[config\] \[subtitles\] \[headings\] \[auto-search\] \[append\] \[export\] '"
e2e_keys Enter
e2e_check "Enter opens the speech options menu" e2e_wait_for "^SPEACH CONFIGURATION MENU"
e2e_check "its key line on row 25" bash -c "tmux -S '$E2E_SOCK' capture-pane -p -t qvl | sed -n 25p | grep -q '^\[Return-Space\] Toggle  \[Esc\] Exit'"
e2e_check "option 14 shows OFF" option_14_reads OFF
for _ in $(seq 13); do e2e_keys Down; done
e2e_check "Down moves the highlight to option 14 and speaks it" e2e_wait_spoken "^GO TO BOOK MARK 1 ON STARTUP, OFF$"
e2e_keys Enter
e2e_check "Enter toggles it on" option_14_reads ON
e2e_check "the highlight is bright white" bash -c "tmux -S '$E2E_SOCK' capture-pane -p -e -t qvl | sed -n 17p | grep -q $'\\e\\[97m'"
cursor_on_row_17() {
  for _ in $(seq 50); do [ "$(e2e_cursor)" = "16 0" ] && return 0; sleep 0.1; done
  echo "cursor at $(e2e_cursor)"
  return 1
}
e2e_check "the cursor rests on the highlighted option" cursor_on_row_17
e2e_keys s
e2e_check "s writes the options line and nothing else" bash -c "for i in \$(seq 50); do cmp -s '$cfg' '$E2E_DIR/expected.cfg' && exit 0; sleep 0.1; done; exit 1"
e2e_check "the save is announced" e2e_wait_spoken "^saving Configuration\.\.\.$"
e2e_check "no temporary file is left" bash -c "sleep 0.2; ! ls '$E2E_DIR/work' | grep -q 'qvl-tmp'"
e2e_keys Escape
e2e_check "Esc goes back to the configuration editor" e2e_wait_for "^Configuration Editor"
e2e_keys Escape
e2e_check "Esc goes back to the entry" e2e_wait_for "^RC 40101"
e2e_keys Escape
e2e_check "Esc ends qvl" e2e_wait_for "QVL-EXITED:0"
e2e_check "the file still holds the saved options" cmp -s "$cfg" "$E2E_DIR/expected.cfg"
e2e_stop

e2e_start tbt-comma.txt out.txt
e2e_check "started again" e2e_wait_for "^RC 40101"
e2e_keys F2
e2e_check "configuration editor again" e2e_wait_for "^Configuration Editor"
e2e_keys Enter
e2e_check "the menu shows the saved value" option_14_reads ON
e2e_check "the first option is highlighted on a new run" e2e_wait_spoken "^BOOK NUMBER, ON$"
e2e_keys Escape
e2e_check "back in the configuration editor" e2e_wait_for "^Configuration Editor"
e2e_keys Escape
e2e_check "back at the entry" e2e_wait_for "^RC 40101"
e2e_keys Escape
e2e_check "Esc ends" e2e_wait_for "QVL-EXITED:0"
e2e_check "terminal restored" e2e_terminal_restored

e2e_finish
