#!/usr/bin/env bash
# Two copies of qvl in one configuration directory saving at the same time: one saves the
# speech options over and over (option 1 toggled, then "s"), the other the bookmarks ("b").
# Each save takes its turn under qvl.lock with a temporary file of its own, so at the end
# qvl.cfg is whole and qvl.mrk still holds every other catalogue's line.
source "$(dirname "$0")/lib.sh"

e2e_setup_samples tbt-comma.txt
work=$E2E_DIR/work
e2e_setup_large_saved_files
cp "$E2E_DIR/old.mrk" "$work/qvl.mrk"
cp "$E2E_DIR/old.cfg" "$work/qvl.cfg"

rounds=60
mark_burst=""
option_burst=""
for _ in $(seq 1 "$rounds"); do mark_burst+="m1u2bu1m2b"; option_burst+=" s s"; done

# The first copy in the usual pane; the second in a session of its own on the same server.
e2e_start tbt-comma.txt out.txt
e2e_wait_for "RC 40101" >/dev/null
: >"$E2E_DIR/spoken2.txt"
tmux -S "$E2E_SOCK" new-session -d -x 80 -y 25 -s qvl2 \
  "cd $(printf '%q' "$work") && QVL_SPEECH=file:$(printf '%q' "$E2E_DIR/spoken2.txt") PATH=/usr/bin:/bin $(printf '%q' "$QVL_BIN") tbt-comma.txt out2.txt; echo QVL-EXITED:\$?; sleep 600"
for _ in $(seq 1 100); do
  tmux -S "$E2E_SOCK" capture-pane -p -t qvl2 | grep -q "RC 40101" && break
  sleep 0.1
done
e2e_keys F2 Enter
e2e_wait_for "SPEEK STATUS LINE" >/dev/null

e2e_keys -l "$option_burst"
tmux -S "$E2E_SOCK" send-keys -t qvl2 -l "$mark_burst"

saves_heard() { grep -c -E "^$2\$" "$1" || true; }
# Keys are taken in turn, so once each copy has acted on a key sent after its burst, every save
# of the burst has ended: the bookmark copy ends at Esc, the options copy leaves its screen.
e2e_keys Escape
tmux -S "$E2E_SOCK" send-keys -t qvl2 Escape
options_left() {
  for _ in $(seq 1 600); do
    e2e_capture | grep -q "SPEEK STATUS LINE" || return 0
    sleep 0.1
  done
  return 1
}
bookmarks_ended() {
  for _ in $(seq 1 600); do
    tmux -S "$E2E_SOCK" capture-pane -p -t qvl2 | grep -q "QVL-EXITED:0" && return 0
    sleep 0.1
  done
  return 1
}
e2e_check "the options copy took every key" options_left
e2e_check "the bookmarks copy took every key and ended" bookmarks_ended

same() { cmp -s "$1" "$2"; }
marks_whole() {
  same "$work/qvl.mrk" "$E2E_DIR/a.mrk" || same "$work/qvl.mrk" "$E2E_DIR/b.mrk"
}
config_whole() {
  same "$work/qvl.cfg" "$E2E_DIR/old.cfg" || same "$work/qvl.cfg" "$E2E_DIR/toggled.cfg"
}
no_failed_save() { ! grep -q "could not save" "$E2E_DIR/spoken.txt" "$E2E_DIR/spoken2.txt"; }
no_temporary_file() { ! compgen -G "$work/qvl-tmp.*" >/dev/null; }

echo "$(saves_heard "$E2E_DIR/spoken.txt" 'saving Configuration\.\.\.') option saves and" \
  "$(saves_heard "$E2E_DIR/spoken2.txt" 'Saving book Marks:') bookmark saves begun"
e2e_check "every option save was begun" \
  test "$(saves_heard "$E2E_DIR/spoken.txt" 'saving Configuration\.\.\.')" -ge $((2 * rounds))
e2e_check "every bookmark save was begun" \
  test "$(saves_heard "$E2E_DIR/spoken2.txt" 'Saving book Marks:')" -ge $((2 * rounds))
e2e_check "qvl.cfg is whole: the old file with only option 1 changed" config_whole
e2e_check "qvl.mrk keeps the 12000 other catalogues' lines and one whole line of its own" marks_whole
e2e_check "no save failed" no_failed_save
e2e_check "no temporary file is left" no_temporary_file
e2e_check "the lock file is there" test -f "$work/qvl.lock"
e2e_finish
