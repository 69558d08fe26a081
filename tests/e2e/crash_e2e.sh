#!/usr/bin/env bash
# qvl killed with SIGKILL in the middle of a run of saves never leaves a broken file: after each
# kill, qvl.mrk and qvl.cfg each hold exactly their old content or the content of one of the
# saves, and qvl starts again on them.
#
# Each round starts qvl, types a long burst of keys that save again and again in two
# alternating states (the bookmarks with "b" on the entry screen, or option 1 toggled and saved
# with "s" in the speech options), and kills qvl after a different delay. Both files carry many
# lines that a save copies, so each save writes a few hundred kilobytes and a kill often lands
# inside one.
source "$(dirname "$0")/lib.sh"

e2e_setup_samples tbt-comma.txt
work=$E2E_DIR/work
e2e_setup_large_saved_files

same() { cmp -s "$1" "$2"; }
marks_whole() {
  same "$work/qvl.mrk" "$E2E_DIR/old.mrk" || same "$work/qvl.mrk" "$E2E_DIR/a.mrk" ||
    same "$work/qvl.mrk" "$E2E_DIR/b.mrk"
}
config_whole() {
  same "$work/qvl.cfg" "$E2E_DIR/old.cfg" || same "$work/qvl.cfg" "$E2E_DIR/toggled.cfg"
}

qvl_pid() {
  local shell_pid
  shell_pid=$(tmux -S "$E2E_SOCK" display-message -p -t qvl '#{pane_pid}')
  ps -o pid= --ppid "$shell_pid" | tr -d ' ' | head -n 1
}

mark_burst=""
option_burst=""
for _ in $(seq 1 150); do mark_burst+="m1u2bu1m2b"; option_burst+=" s s"; done

rounds=0
saving=0
changed=0
inside=0
saves=0
for delay in 0.01 0.03 0.05 0.08 0.12 0.16 0.2 0.25 0.3 0.36 0.43 0.5; do
  for what in marks options; do
    rounds=$((rounds + 1))
    cp "$E2E_DIR/old.mrk" "$work/qvl.mrk"
    cp "$E2E_DIR/old.cfg" "$work/qvl.cfg"
    rm -f "$work"/qvl-tmp.*
    e2e_start tbt-comma.txt out.txt
    if ! e2e_wait_for "RC 40101" >/dev/null; then
      e2e_check "round $rounds: qvl started" false
      tmux -S "$E2E_SOCK" kill-server
      continue
    fi
    pid=$(qvl_pid)
    if [ "$what" = marks ]; then
      e2e_keys -l "$mark_burst"
    else
      e2e_keys F2 Enter
      e2e_wait_for "SPEEK STATUS LINE" >/dev/null || true
      e2e_keys -l "$option_burst"
    fi
    sleep "$delay"
    [ -n "$pid" ] && kill -KILL "$pid"
    e2e_wait_for "QVL-EXITED:137" >/dev/null || true
    tmux -S "$E2E_SOCK" kill-server

    round_saves=$(grep -c -E '^(Saving book Marks:|saving Configuration\.\.\.)$' \
      "$E2E_DIR/spoken.txt" || true)
    saves=$((saves + round_saves))
    [ "$round_saves" -gt 0 ] && saving=$((saving + 1))
    { same "$work/qvl.mrk" "$E2E_DIR/old.mrk" && same "$work/qvl.cfg" "$E2E_DIR/old.cfg"; } ||
      changed=$((changed + 1))
    compgen -G "$work/qvl-tmp.*" >/dev/null && inside=$((inside + 1))
    e2e_check "$what, killed after ${delay}s ($round_saves saves begun): qvl.mrk whole" marks_whole
    e2e_check "$what, killed after ${delay}s: qvl.cfg whole" config_whole
  done
done

# qvl starts again on the files the last kill left.
e2e_start tbt-comma.txt out.txt
e2e_check "qvl starts again on the files the kills left" e2e_wait_for "RC 40101"
tmux -S "$E2E_SOCK" kill-server

echo "$rounds rounds, $saves saves begun, $saving rounds killed after saving began;" \
  "$changed left a file other than its old content, $inside were killed inside a save" \
  "(its temporary file left behind)"
e2e_check "most rounds were killed while saving" test "$saving" -ge $((rounds / 2))
e2e_finish
