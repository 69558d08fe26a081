#!/usr/bin/env bash
# QVL_SPEECH=speechd against a private speech-dispatcher whose output module appends each text to
# a file instead of playing it: the texts arrive in the order qvl speaks them, a key press
# cancels what is still queued, and an unreachable daemon leaves qvl working with the screen.
source "$(dirname "$0")/lib.sh"

SPD="$E2E_DIR/spd"
mkdir -p "$SPD/modules" "$SPD/log" "$SPD/home"
cat >"$SPD/speechd.conf" <<CONF
CommunicationMethod "unix_socket"
SocketPath "$SPD/sock"
LogLevel 3
LogDir "$SPD/log"
AudioOutputMethod "libao"
AddModule "filelog" "sd_generic" "filelog.conf"
DefaultModule filelog
CONF
# Each text takes a while to "say", so that a key press finds texts still queued.
cat >"$SPD/modules/filelog.conf" <<CONF
GenericExecuteSynth "sleep 0.25; printf '%s\\\\n' \'\$DATA\' >> $SPD/heard.txt"
GenericCmdDependency "printf"
GenericDelimiters ""
GenericMaxChunkLength 100000
AddVoice "en" "MALE1" "default"
GenericLanguage "en" "en" "utf-8"
CONF
echo "default_driver=null" >"$SPD/home/.libao"  # no sound card: libao's null driver
HOME="$SPD/home" speech-dispatcher -s -t 60 -C "$SPD" -L "$SPD/log" -c unix_socket -S "$SPD/sock" \
  >"$SPD/daemon.log" 2>&1 &
for _ in $(seq 50); do [ -S "$SPD/sock" ] && break; sleep 0.1; done
e2e_check "private speech-dispatcher started" test -S "$SPD/sock"
: >"$SPD/heard.txt"

e2e_setup_samples tbt-comma.txt
# The file channel gives the texts of the first screen, in order, for comparison.
e2e_start tbt-comma.txt out.txt
e2e_wait_spoken "every clock in the house" >/dev/null
cp "$E2E_DIR/spoken.txt" "$E2E_DIR/first-screen.txt"
e2e_keys Escape
e2e_wait_for "QVL-EXITED" >/dev/null
e2e_stop

# The same screen through speech-dispatcher.
tmux -S "$E2E_SOCK" -f "$E2E_DIR/tmux.conf" new-session -d -x 80 -y 25 -s qvl \
  "cd '$E2E_DIR/work' && SPEECHD_ADDRESS=unix_socket:'$SPD/sock' QVL_SPEECH=speechd '$QVL_BIN' tbt-comma.txt out.txt; echo QVL-EXITED:\$?; sleep 600"
e2e_check "qvl runs with speech-dispatcher" e2e_wait_for "^RC 40101"
# speech-dispatcher may say a long text in sentence-sized pieces; joined up, the pieces must
# give back exactly the texts qvl spoke, in the same order.
joined() { tr -d '\n' <"$1"; }
heard_all() {
  for _ in $(seq 150); do [ "$(joined "$SPD/heard.txt")" = "$(joined "$E2E_DIR/first-screen.txt")" ] && return 0; sleep 0.1; done
  diff "$E2E_DIR/first-screen.txt" "$SPD/heard.txt" | sed 's/^/  /'
  return 1
}
e2e_check "the first screen's texts arrive whole and in order" heard_all

# Enter speaks the next entry; a second Enter at once cancels the rest of it.
: >"$SPD/heard.txt"
e2e_keys Enter
sleep 0.6
e2e_keys Enter
e2e_check "the third entry is shown" e2e_wait_for "^RC 40117"
third_heard() { for _ in $(seq 100); do grep -q "^RC 40117$" "$SPD/heard.txt" && return 0; sleep 0.1; done; return 1; }
e2e_check "the third entry is heard" third_heard
e2e_check "the second entry's annotation, still queued at the key press, was cancelled" \
  bash -c "! grep -q 'Sequel to A Quiet Hour' '$SPD/heard.txt'"
e2e_check "nothing of the second entry is heard after the third begins" bash -c "awk '/^RC 40117\$/{t=1} t && /^RC 40102\$/{bad=1} END{exit bad}' '$SPD/heard.txt'"
e2e_keys Escape
e2e_check "ends normally with speech-dispatcher" e2e_wait_for "QVL-EXITED:0"
e2e_stop

# No daemon: one notice on the screen, and qvl goes on.
tmux -S "$E2E_SOCK" -f "$E2E_DIR/tmux.conf" new-session -d -x 80 -y 25 -s qvl \
  "cd '$E2E_DIR/work' && HOME='$SPD/home' SPEECHD_ADDRESS=unix_socket:'$E2E_DIR/nothing.sock' QVL_SPEECH=speechd '$QVL_BIN' tbt-comma.txt out.txt; echo QVL-EXITED:\$?; sleep 600"
e2e_check "unreachable daemon: the entry is shown" e2e_wait_for "^RC 40101"
e2e_check "unreachable daemon: qvl says so on the screen" e2e_wait_for "speech-dispatcher cannot be reached"
e2e_keys Enter
e2e_check "unreachable daemon: keys still work" e2e_wait_for "^RC 40102"
e2e_check "unreachable daemon: the notice is shown once" bash -c "! tmux -S '$E2E_SOCK' capture-pane -p -t qvl | grep -q 'cannot be reached'"
e2e_keys Escape
e2e_check "ends normally" e2e_wait_for "QVL-EXITED:0"

e2e_finish
