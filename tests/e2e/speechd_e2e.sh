#!/usr/bin/env bash
# QVL_SPEECH=speechd against a private speech-dispatcher whose output module appends each text to
# a file instead of playing it: the texts arrive in the order qvl speaks them, a key press
# (a typed key and ? among them) cuts short what is being said, a beep is heard as a word, and an
# unreachable daemon leaves qvl working with the screen. Against a fake daemon that records what
# it is sent: each text goes at the priority of its kind (a screen's texts together as one block
# at TEXT; results, confirmations, refusal reasons and beeps at MESSAGE; screen texts before a
# result of the same frame at MESSAGE with it), every key cancels, and a daemon that stops
# answering holds up no key, is named once on row 24, is used again once it answers, and never
# hears that notice afterwards; one that went away is found again, and says so at once.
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
# F4 with no search term is refused with a beep: the module cannot play sound icons, so the word
# is what is heard.
: >"$SPD/heard.txt"
e2e_keys F4
beep_heard() { for _ in $(seq 100); do grep -qx "beep" "$SPD/heard.txt" && return 0; sleep 0.1; done; return 1; }
e2e_check "a beep is heard through speech-dispatcher" beep_heard
# A key cuts short the entry being said: ? and a typed key as well as Enter.
for key in '?' j; do
  e2e_keys Enter
  sleep 0.6  # a text or two of the entry are said by now, the rest is still to come
  : >"$SPD/heard.txt"
  e2e_keys "$key"
  first_heard() { for _ in $(seq 100); do [ -s "$SPD/heard.txt" ] && return 0; sleep 0.1; done; return 1; }
  e2e_check "$key: its answer is heard" first_heard
  sleep 1.5  # longer than the rest of the entry would take
  case $key in
    '?') answer="^entry [0-9]+, " ;;
    j) answer="^Jump to #:$" ;;
  esac
  e2e_check "$key cut the entry short: nothing of it is heard after the key's answer" \
    bash -c "grep -Eq '$answer' '$SPD/heard.txt' && [ \$(wc -l <'$SPD/heard.txt') -eq 1 ]"
  [ "$key" = j ] && e2e_keys Escape
done
: >"$SPD/heard.txt"
e2e_keys Escape
e2e_check "ends normally with speech-dispatcher" e2e_wait_for "QVL-EXITED:0"
# The exit screen is drawn as qvl ends, and is never shown as a frame: it is heard all the same.
exit_heard() { for _ in $(seq 100); do grep -qx "Thank You" "$SPD/heard.txt" && return 0; sleep 0.1; done; return 1; }
e2e_check "the exit screen is heard to its last line" exit_heard
e2e_check "the exit screen is heard from its first line" grep -q "^qvl - " "$SPD/heard.txt"
e2e_stop

# No daemon: one notice on the screen, and qvl goes on.
tmux -S "$E2E_SOCK" -f "$E2E_DIR/tmux.conf" new-session -d -x 80 -y 25 -s qvl \
  "cd '$E2E_DIR/work' && LSAN_OPTIONS=suppressions='$QVL_SRC/tests/e2e/libspeechd-lsan.supp' HOME='$SPD/home' SPEECHD_ADDRESS=unix_socket:'$E2E_DIR/nothing.sock' QVL_SPEECH=speechd '$QVL_BIN' tbt-comma.txt out.txt; echo QVL-EXITED:\$?; sleep 600"
e2e_check "unreachable daemon: the entry is shown" e2e_wait_for "^RC 40101"
e2e_check "unreachable daemon: qvl says so on the screen" e2e_wait_for "speech-dispatcher cannot be reached"
e2e_keys Enter
e2e_check "unreachable daemon: keys still work" e2e_wait_for "^RC 40102"
e2e_check "unreachable daemon: the notice is shown once" bash -c "! tmux -S '$E2E_SOCK' capture-pane -p -t qvl | grep -q 'cannot be reached'"
e2e_keys Escape
e2e_check "ends normally" e2e_wait_for "QVL-EXITED:0"
e2e_stop

# A fake daemon on a socket of its own: it logs each command and text it answers to
# $FAKE/answered.txt, and while $FAKE/silent exists it reads on but answers nothing.
FAKE="$E2E_DIR/fake"
mkdir -p "$FAKE"
start_fake_daemon() {
  python3 - "$FAKE" <<'PY' &
import os, socket, sys, time
home = sys.argv[1]
server = socket.socket(socket.AF_UNIX)
server.bind(home + "/sock")
server.listen(4)
open(home + "/ready", "w").close()
def answer(connection, log, what, reply):
    while os.path.exists(home + "/silent"):
        time.sleep(0.05)
    log.write(what + "\n")
    log.flush()
    connection.sendall(reply.encode())
while True:
    connection, _ = server.accept()
    lines = connection.makefile("rb")
    with open(home + "/answered.txt", "a") as log:
        data = None
        for raw in lines:
            line = raw.decode("utf-8", "replace").rstrip("\r\n")
            if data is not None:
                if line == ".":
                    answer(connection, log, "TEXT " + "\n".join(data), "225-1\r\n225 OK MESSAGE QUEUED\r\n")
                    data = None
                else:
                    data.append(line[1:] if line.startswith("..") else line)
            elif line.upper() == "SPEAK":
                answer(connection, log, line, "230 OK RECEIVING DATA\r\n")
                data = []
            else:
                answer(connection, log, line, "200 OK\r\n")
    connection.close()
PY
  FAKE_PID=$!
  for _ in $(seq 100); do [ -e "$FAKE/ready" ] && break; sleep 0.05; done
}
start_fake_daemon
start_with_fake() {
  tmux -S "$E2E_SOCK" -f "$E2E_DIR/tmux.conf" new-session -d -x 80 -y 25 -s qvl \
    "cd '$E2E_DIR/work' && SPEECHD_ADDRESS=unix_socket:'$FAKE/sock' QVL_SPEECH=speechd '$QVL_BIN' tbt-comma.txt out.txt; echo QVL-EXITED:\$?; sleep 600"
}
answered() { for _ in $(seq 100); do grep -qx -- "$1" "$FAKE/answered.txt" && return 0; sleep 0.1; done; return 1; }
# The block holding `text`: the priority set before it and every line up to its end.
block_of() { awk -v text="$1" '/^SET SELF PRIORITY/{p=$0; b=""} {b=b $0 "\n"} $0=="TEXT " text{found=1} /^BLOCK END/{if(found){printf "%s", b; exit} b=""}' "$FAKE/answered.txt"; }

: >"$FAKE/answered.txt"
start_with_fake
e2e_check "fake daemon: qvl shows its first entry" e2e_wait_for "^RC 40101"
e2e_check "fake daemon: the first screen is answered" answered "TEXT Author: Harriet Whitcombe"
e2e_check "fake daemon: the first screen is one block at TEXT priority" \
  bash -c "grep -qx 'SET SELF PRIORITY text' <<<\"\$(awk -v t='TEXT RC 40101' '/^SET SELF PRIORITY/{p=\$0} \$0==t{print p; exit}' '$FAKE/answered.txt')\""
first_block=$(block_of "RC 40101")
e2e_check "fake daemon: the entry's texts are inside BLOCK BEGIN and BLOCK END" \
  bash -c "grep -qx 'BLOCK BEGIN' <<<'$first_block' && grep -qx 'TEXT Author: Harriet Whitcombe' <<<'$first_block'"
e2e_keys F4
e2e_check "fake daemon: a beep is a sound icon and a word" answered "SOUND_ICON beep"
beep_block() { awk '/^SET SELF PRIORITY/{p=$0} /^SOUND_ICON beep/{print p; exit}' "$FAKE/answered.txt"; }
e2e_check "fake daemon: the beep goes at MESSAGE priority" test "$(beep_block)" = "SET SELF PRIORITY message"
e2e_check "fake daemon: the beep's word follows its icon" \
  bash -c "grep -A2 -x 'SOUND_ICON beep' '$FAKE/answered.txt' | grep -qx 'TEXT beep'"

# Each text at the priority of its own kind, and each key cancels what is still being said.
# The priority speech-dispatcher was given for the last text `text` sent.
priority_of() { awk -v t="TEXT $1" '/^SET SELF PRIORITY/{p=$4} $0==t{found=p} END{print found}' "$FAKE/answered.txt"; }
sent_at() { answered "TEXT $1" && [ "$(priority_of "$1")" = "$2" ]; }
# Whether a CANCEL came between the texts before `text` and `text` itself.
cancelled_before() { awk -v t="TEXT $1" '/^CANCEL SELF$/{c=1} /^TEXT /{if ($0==t) {found=c} c=0} END{exit !found}' "$FAKE/answered.txt"; }
e2e_keys C-F9
e2e_check "fake daemon: a bookmark confirmation goes at MESSAGE" sent_at "bookmark 1 set at entry 1" message
e2e_keys m
e2e_check "fake daemon: a prompt goes at TEXT" sent_at "set bookmark: press 1 to 4" text
e2e_keys Escape
e2e_check "fake daemon: cancelled goes at MESSAGE" sent_at "cancelled" message
e2e_keys u 1
e2e_check "fake daemon: a bookmark cleared goes at MESSAGE" sent_at "bookmark 1 cleared" message
e2e_keys j
e2e_check "fake daemon: the jump prompt goes at TEXT" sent_at "Jump to #:" text
e2e_keys 4
e2e_check "fake daemon: a typed key goes at TEXT" sent_at "4" text
e2e_check "fake daemon: a typed key cancels what was being said" cancelled_before "4"
e2e_keys Escape Escape
e2e_keys '?'
where="entry 1, FICTION Mysteries, no bookmarks set, no search term"
e2e_check "fake daemon: where-am-I goes at MESSAGE" sent_at "$where" message
e2e_check "fake daemon: ? cancels what was being said" cancelled_before "$where"
# The second auto-search stop opens a new heading: the heading, spoken before the matching term,
# goes at MESSAGE with it (a MESSAGE would cancel it at TEXT), and the entry after it at TEXT.
e2e_keys a
e2e_check "fake daemon: the first auto-search stop" e2e_wait_for "^RC 40102"
e2e_keys a
e2e_check "fake daemon: the second auto-search stop" e2e_wait_for "^RC 40110"
e2e_check "fake daemon: the new heading goes at MESSAGE" \
  sent_at "Talking Book Topics  FICTION Westerns" message
# (The author's name comes again as a text of the entry, so the term is found by its block.)
e2e_check "fake daemon: the matching term after it is in the same MESSAGE block" \
  bash -c "awk '/^TEXT Talking Book Topics  FICTION Westerns\$/{h=1; next} h && /^TEXT /{exit \$0 != \"TEXT Desmond Vail\"} h && /^(BLOCK END|SET )/{exit 1}' '$FAKE/answered.txt'"
e2e_check "fake daemon: the entry after them goes at TEXT" sent_at "RC 40110" text
e2e_keys r
e2e_check "fake daemon: back to the first entry" e2e_wait_for "^RC 40101"

# It stops answering: keys go on at once, row 24 says so once, and nothing is lost for good.
touch "$FAKE/silent"
e2e_keys Enter
e2e_check "silent daemon: the key is answered at once" e2e_wait_for "^RC 40102"
sleep 2.5  # longer than qvl waits for an answer before it speaks of silence
e2e_keys Enter
e2e_check "silent daemon: the next key too" e2e_wait_for "^RC 40117"
e2e_check "silent daemon: row 24 says it does not answer" \
  e2e_wait_for "speech: speech-dispatcher does not answer; going on with the screen alone"
# It answers again before another key: the frame that showed the notice is heard, the notice
# (no longer true) is not.
rm -f "$FAKE/silent"
e2e_check "the daemon answers again: the waiting screen is heard" answered "TEXT RC 40117"
sleep 0.5
e2e_check "the daemon answers again: the notice that it does not answer is never heard" \
  bash -c "! grep -q 'does not answer' '$FAKE/answered.txt'"
e2e_keys Enter
e2e_check "silent daemon: the key after it is answered" e2e_wait_for "^RC 40140"
e2e_check "silent daemon: said once" bash -c "! tmux -S '$E2E_SOCK' capture-pane -p -t qvl | grep -q 'does not answer'"
e2e_keys Enter
e2e_check "the daemon answers again: the next screen is heard" answered "TEXT RC 40133"

# It goes away (ended or restarted): the keys go on, row 24 says so once (at the key after the
# one whose texts found it gone), and the daemon that takes its place is found and heard.
kill "$FAKE_PID"
wait "$FAKE_PID" 2>/dev/null || true
rm -f "$FAKE/sock" "$FAKE/ready"
e2e_keys Enter
e2e_check "daemon gone: the key is answered" e2e_wait_for "^RC 40110"
sleep 0.5
e2e_keys Enter
e2e_check "daemon gone: the next key too" e2e_wait_for "^RC 40111"
e2e_check "daemon gone: row 24 says so" \
  e2e_wait_for "speech: speech-dispatcher has gone; going on with the screen alone"
: >"$FAKE/answered.txt"
start_fake_daemon
sleep 2.2  # longer than qvl waits between looks for a daemon
e2e_keys Enter
e2e_check "daemon back: the next screen is heard" answered "TEXT RC 40125"
back_notice="speech: speech-dispatcher answers again"
# Said on the key that found it, first among that key's texts, at MESSAGE; the entry at TEXT.
e2e_check "daemon back: said on the key that found it, before its entry" \
  bash -c "awk -v b='TEXT $back_notice' '\$0==b{seen=1} /^TEXT RC 40125\$/{exit !seen}' '$FAKE/answered.txt'"
e2e_check "daemon back: said at MESSAGE" sent_at "$back_notice" message
e2e_check "daemon back: the entry goes at TEXT" sent_at "RC 40125" text
# Row 24 shows it when the entry screen is next drawn (this key's own frame, when the daemon was
# found before it was drawn); it is not heard again.
notice_now_or_next() {
  e2e_capture | grep -q -- "$back_notice" && return 0
  e2e_keys Enter
  e2e_wait_for "$back_notice"
}
e2e_check "daemon back: row 24 says so" notice_now_or_next
sleep 0.5
e2e_check "daemon back: heard once" test "$(grep -cx "TEXT $back_notice" "$FAKE/answered.txt")" = 1
e2e_keys Escape
e2e_check "fake daemon: qvl ends normally" e2e_wait_for "QVL-EXITED:0"
e2e_stop

# A daemon that accepts the connection and never answers at all: qvl starts, keys answer, and
# it ends when asked.
touch "$FAKE/silent"
start_with_fake
e2e_check "mute daemon: qvl shows its first entry" e2e_wait_for "^RC 40101"
e2e_check "mute daemon: row 24 says it does not answer" e2e_wait_for "speech-dispatcher does not answer"
e2e_keys Enter
e2e_check "mute daemon: keys answer" e2e_wait_for "^RC 40102"
e2e_keys Escape
e2e_check "mute daemon: qvl ends normally" e2e_wait_for "QVL-EXITED:0"
e2e_stop
kill "$FAKE_PID" 2>/dev/null || true

e2e_finish
