#!/usr/bin/env bash
# A catalogue of many blocks in a real terminal: F4 finds an entry near the end past thousands
# of entries it passes over, PgUp goes back one entry (counting from the start again), and F4
# from there finds the same entry again.
source "$(dirname "$0")/lib.sh"

e2e_setup_samples
{
  printf 'Talking Book Topics, March-April 2024\r\nx\r\nTalking Book Topics\r\nMarch-April 2024\r\nVol 1\r\n\r\n'
  awk 'BEGIN {
    for (n = 1; n <= 30000; n++) {
      title = n == 29990 ? "Wombat Journey" : "Plain Title " n
      printf "%s RC %d\r\nby Ann Author\r\nRead by Ned Reader\r\n1 cassette\r\n", title, n
      printf "A quiet annotation about nothing at all, number %d.\r\n\r\n", n
    }
  }'
} >"$E2E_DIR/work/big.txt"

e2e_start big.txt out.txt
e2e_check "first entry" e2e_wait_for "^RC 1$"

e2e_keys F3 Down Enter
e2e_check "Enter asks for the title term" e2e_wait_for "^TITLE SEARCH:$"
e2e_keys wombat Enter Escape
e2e_check "the term is chosen" e2e_wait_for "^TITLE: wombat$"
e2e_keys F4
e2e_check "F4 finds the entry near the end" e2e_wait_for "^RC 29990$"
e2e_check "its title is shown" e2e_wait_for "^Wombat Journey$"
e2e_check "its annotation is shown" e2e_wait_for "number 29990\.$"

e2e_keys PPage
e2e_check "PgUp shows the entry before it" e2e_wait_for "^RC 29989$"
e2e_check "with its own title" e2e_wait_for "^Plain Title 29989$"
e2e_check "and its own annotation" e2e_wait_for "number 29989\.$"

e2e_keys F4
e2e_check "F4 from there finds it again" e2e_wait_for "^RC 29990$"

e2e_keys Escape
e2e_check "Esc ends" e2e_wait_for "QVL-EXITED:0"
e2e_check "terminal restored" e2e_terminal_restored

e2e_finish
