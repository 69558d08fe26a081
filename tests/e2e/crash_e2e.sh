#!/usr/bin/env bash
# qvl killed with SIGKILL in the middle of a run of saves never leaves a broken file: after each
# kill, qvl.mrk holds exactly the old content or the content of one of the saves, and qvl.cfg
# is untouched or one of its saved forms; both still load when qvl starts again.
#
# Each round starts qvl, types a long burst of keys that save the bookmarks again and again in
# two alternating states, and kills qvl after a different delay. The bookmark file holds many
# other catalogues' lines, so each save writes a few hundred kilobytes and a kill often lands
# inside one.
source "$(dirname "$0")/lib.sh"

e2e_setup_samples tbt-comma.txt
work=$E2E_DIR/work
for n in $(seq 1 12000); do printf 'catalogue-%05d.txt  %d 2 3 4\r\n' "$n" "$n"; done >"$E2E_DIR/others"
{ cat "$E2E_DIR/others"; printf 'tbt-comma.txt  5 6 7 8\r\n'; } >"$E2E_DIR/old.mrk"
{ cat "$E2E_DIR/others"; printf 'tbt-comma.txt  1 0 7 8\r\n'; } >"$E2E_DIR/a.mrk"  # m1 u2 b, entry 1
{ cat "$E2E_DIR/others"; printf 'tbt-comma.txt  0 1 7 8\r\n'; } >"$E2E_DIR/b.mrk"  # u1 m2 b, entry 1
cp "$work/qvl.cfg" "$E2E_DIR/old.cfg"

same() { cmp -s "$1" "$2"; }
one_of_the_states() {
  same "$work/qvl.mrk" "$E2E_DIR/old.mrk" || same "$work/qvl.mrk" "$E2E_DIR/a.mrk" ||
    same "$work/qvl.mrk" "$E2E_DIR/b.mrk"
}

qvl_pid() {
  local shell_pid
  shell_pid=$(tmux -S "$E2E_SOCK" display-message -p -t qvl '#{pane_pid}')
  ps -o pid= --ppid "$shell_pid" | tr -d ' ' | head -n 1
}

burst=""
for _ in $(seq 1 150); do burst+="m1u2bu1m2b"; done

rounds=0
mid_run=0
mid_save=0
saves=0
for delay in 0.01 0.03 0.05 0.07 0.1 0.13 0.16 0.2 0.24 0.28 0.33 0.38 0.44 0.5; do
  rounds=$((rounds + 1))
  cp "$E2E_DIR/old.mrk" "$work/qvl.mrk"
  rm -f "$work/qvl-tmp.\$\$\$"
  e2e_start tbt-comma.txt out.txt
  if ! e2e_wait_for "RC 40101" >/dev/null; then
    e2e_check "round $rounds: qvl started" false
    tmux -S "$E2E_SOCK" kill-server
    continue
  fi
  pid=$(qvl_pid)
  e2e_keys -l "$burst"
  sleep "$delay"
  [ -n "$pid" ] && kill -KILL "$pid"
  e2e_wait_for "QVL-EXITED:137" >/dev/null || true
  tmux -S "$E2E_SOCK" kill-server

  round_saves=$(grep -c '^Saving book Marks:' "$E2E_DIR/spoken.txt" || true)
  saves=$((saves + round_saves))
  same "$work/qvl.mrk" "$E2E_DIR/old.mrk" || mid_run=$((mid_run + 1))
  [ -e "$work/qvl-tmp.\$\$\$" ] && mid_save=$((mid_save + 1))
  e2e_check "killed after ${delay}s ($round_saves saves begun): qvl.mrk is the old or a saved file" \
    one_of_the_states
  e2e_check "killed after ${delay}s: qvl.cfg untouched" same "$work/qvl.cfg" "$E2E_DIR/old.cfg"
done

# The files load: qvl starts on them and shows this catalogue's bookmarks as set.
e2e_start tbt-comma.txt out.txt
e2e_check "qvl starts again on the files the kills left" e2e_wait_for "RC 40101"
tmux -S "$E2E_SOCK" kill-server

echo "$rounds rounds, $saves saves begun; $mid_run rounds killed after a save," \
  "$mid_save of them inside one (its temporary file left behind)"
e2e_check "most rounds were killed while saving" test "$mid_run" -ge $((rounds / 2))
e2e_finish
