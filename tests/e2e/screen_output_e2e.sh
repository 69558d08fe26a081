#!/usr/bin/env bash
# What the real terminal receives, as a screen reader that reads the output stream hears it:
# the bytes of an Enter within one heading hold each text that Enter speaks whole and not the
# unchanged status line; and full-width letters take two columns each, 40 to a row.
source "$(dirname "$0")/lib.sh"

e2e_setup_samples tbt-comma.txt
E2E_ENV=(LANG=C.UTF-8)
e2e_start tbt-comma.txt out.txt
# A frame is written at once: the status line on row 25 comes with the rest of the first screen,
# whose texts were all spoken before it was sent.
e2e_check "the first screen is shown" e2e_wait_for "M1 M2 M3 M4$"
spoken_before=$(wc -l <"$E2E_DIR/spoken.txt")
tmux -S "$E2E_SOCK" pipe-pane -t qvl -o "cat >'$E2E_DIR/enter.bytes'"
e2e_keys Enter
e2e_check "Enter shows the second entry" e2e_wait_for "^RC 40102"
# The last text of the second entry is spoken before its frame is sent: wait for it in the bytes.
e2e_check "the Enter's last text is spoken" e2e_wait_spoken "^Sequel to A Quiet Hour at Fennick Hall \(RC 40101\). 1997.$"
bytes_hold() {
  for _ in $(seq 100); do grep -qF -- "$1" "$E2E_DIR/enter.bytes" && return 0; sleep 0.1; done
  return 1
}
e2e_check "the frame has arrived" bytes_hold "Sequel to A Quiet Hour at Fennick Hall (RC 40101). 1997."
tmux -S "$E2E_SOCK" pipe-pane -t qvl
tail -n +"$((spoken_before + 1))" "$E2E_DIR/spoken.txt" >"$E2E_DIR/enter.spoken"
e2e_check "the Enter spoke the new entry's texts" grep -qx "Author: Harriet Whitcombe" "$E2E_DIR/enter.spoken"
# Each text as it is heard, labels included (option 18 shows rows 5 and 6 with theirs).
while IFS= read -r text; do
  e2e_check "sent whole: $text" grep -qF -- "$text" "$E2E_DIR/enter.bytes"
done <"$E2E_DIR/enter.spoken"
e2e_check "the unchanged status line is not sent again" bash -c "! grep -qF 'M1 M2' '$E2E_DIR/enter.bytes'"
e2e_check "nor the heading on it" bash -c "! grep -qF 'FICTION' '$E2E_DIR/enter.bytes'"
bytes=$(wc -c <"$E2E_DIR/enter.bytes")
characters=$(tr -d '\n' <"$E2E_DIR/enter.spoken" | wc -m)
e2e_check "at most 2 bytes per character of the texts ($bytes for $characters)" [ "$bytes" -le $((2 * characters)) ]
e2e_stop

# A terminal whose strings carry padding (vt100: "$<5>"): the padding is carried out, not shown,
# and each entry replaces the last one cleanly.
E2E_ENV=(LANG=C.UTF-8 TERM=vt100)
e2e_start tbt-comma.txt out.txt
e2e_check "vt100: the first entry is shown" e2e_wait_for "^RC 40101$"
e2e_keys Enter
e2e_check "vt100: the second entry" e2e_wait_for "^RC 40102$"
e2e_keys Enter
e2e_check "vt100: the third entry, its title row clean" e2e_wait_for "^Death Wears Gray Gloves$"
e2e_check "vt100: no padding on the screen" bash -c "! tmux -S '$E2E_SOCK' capture-pane -p -t qvl | grep -qF '\$<'"
e2e_check "vt100: the status line on row 25" bash -c "tmux -S '$E2E_SOCK' capture-pane -p -t qvl | sed -n 25p | grep -q 'FICTION Mysteries.*M1 M2 M3 M4'"
e2e_stop
E2E_ENV=(LANG=C.UTF-8)

# Full-width letters: 47 of them fill one row (40, 80 columns) and go on with 7 on the next,
# and the next line comes after them; a combining mark takes no column of its own.
wide=$(printf '\xef\xbc\xa1%.0s' $(seq 47))
forty=$(printf '\xef\xbc\xa1%.0s' $(seq 40))
seven=$(printf '\xef\xbc\xa1%.0s' $(seq 7))
printf 'Talking Book Topics, 2026\r\n\r\nVolume 1\r\nIssue two\r\nIssue three\r\n\r\nFICTION\r\n\r\nWide RC 1\r\nby Ann Author\r\nread by Nora Narrator\r\nline after\r\n%s\r\nnext line\r\nCafe\xcc\x81 society|\r\n\r\n' \
  "$wide" >"$E2E_DIR/work/wide.txt"
e2e_start wide.txt out.txt
e2e_check "the wide entry is shown" e2e_wait_for "^RC 1"
e2e_check "40 wide letters on row 9" bash -c "tmux -S '$E2E_SOCK' capture-pane -p -t qvl | sed -n 9p | grep -qx '$forty'"
e2e_check "the other 7 on row 10" bash -c "tmux -S '$E2E_SOCK' capture-pane -p -t qvl | sed -n 10p | grep -qx '$seven'"
e2e_check "the next line on row 11" bash -c "tmux -S '$E2E_SOCK' capture-pane -p -t qvl | sed -n 11p | grep -qx 'next line'"
e2e_check "the mark joins its letter" bash -c "tmux -S '$E2E_SOCK' capture-pane -p -t qvl | sed -n 12p | grep -qx \$'Cafe\\xcc\\x81 society|'"
e2e_check "the status line stays on row 25" bash -c "tmux -S '$E2E_SOCK' capture-pane -p -t qvl | sed -n 25p | grep -q 'M1 M2 M3 M4'"
e2e_keys Escape
e2e_check "ends normally" e2e_wait_for "QVL-EXITED:0"
e2e_finish
