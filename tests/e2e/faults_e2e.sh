#!/usr/bin/env bash
# Faults of real use in a real terminal: a speech FIFO whose listener is missing or goes away,
# speech to a device whose writes fail, keyboard input at its end, the shell hand-over (Alt-E)
# starting on a clear screen, a FIFO or device given as the catalogue, and an append to a file
# system that is full or a file size limit (ulimit -f).
source "$(dirname "$0")/lib.sh"

e2e_setup_samples tbt-comma.txt
pane_flag() { tmux -S "$E2E_SOCK" display-message -p -t qvl "#{$1}"; }

# Runs a shell command line in a fresh 80x25 pane of its own, from the work directory.
start_pane() {
  tmux -S "$E2E_SOCK" -f "$E2E_DIR/tmux.conf" new-session -d -x 80 -y 25 -s qvl "cd '$E2E_DIR/work' && $1; sleep 600"
}

# --- The speech FIFO ---
FIFO="$E2E_DIR/speech.fifo"
mkfifo "$FIFO"
HEARD="$E2E_DIR/heard.txt"
# A listener that reads the FIFO into $HEARD until it is killed; $E2E_DIR/ready once it listens.
start_listener() {
  rm -f "$E2E_DIR/ready"
  python3 -c '
import os, sys, time
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_NONBLOCK)
open(sys.argv[3], "w").close()
with open(sys.argv[2], "ab", buffering=0) as out:
    while True:
        try:
            data = os.read(fd, 4096)
        except BlockingIOError:
            data = None
        if data:
            out.write(data)
        else:
            time.sleep(0.02)
' "$FIFO" "$HEARD" "$E2E_DIR/ready" &
  LISTENER=$!
  for _ in $(seq 100); do [ -e "$E2E_DIR/ready" ] && break; sleep 0.05; done
}
heard() { for _ in $(seq 100); do grep -q -- "$1" "$HEARD" 2>/dev/null && return 0; sleep 0.1; done; return 1; }

: >"$HEARD"
start_pane "stty -g >../stty.before && QVL_SPEECH=file:'$FIFO' PATH=/usr/bin:/bin '$QVL_BIN' tbt-comma.txt out.txt; echo QVL-EXITED:\$?; stty -g >../stty.after"
e2e_check "FIFO nobody reads: the first entry is shown all the same" e2e_wait_for "^RC 40101"
e2e_check "FIFO nobody reads: row 24 says so" e2e_wait_for "speech: nobody is listening on .*speech.fifo; going"
start_listener
e2e_keys Enter
e2e_check "a listener that comes is heard from the next key on" heard "^RC 40102$"
heard "Sequel to A Quiet Hour" || true  # the whole screen, before the listener goes
kill "$LISTENER"; wait "$LISTENER" 2>/dev/null || true
e2e_keys Enter
e2e_check "the listener gone: qvl goes on (no death by SIGPIPE)" e2e_wait_for "^RC 40117"
e2e_keys Enter
e2e_check "the listener gone: keys still answer" e2e_wait_for "^RC 40140"
# The screen that found the listener gone had drawn row 24 already: the next one says so.
e2e_check "the listener gone: row 24 says so" e2e_wait_for "speech: nobody is listening on"
e2e_keys Escape
e2e_check "the listener gone: qvl ends normally" e2e_wait_for "QVL-EXITED:0"
e2e_check "the listener gone: terminal restored" e2e_terminal_restored
e2e_stop

# --- Keyboard input at its end: a hang-up, not a spin ---
rm -f "$E2E_DIR/stty.before" "$E2E_DIR/stty.after"
start_pane "stty -g >../stty.before && QVL_SPEECH= PATH=/usr/bin:/bin '$QVL_BIN' tbt-comma.txt out.txt </dev/null 2>../stderr.txt; echo QVL-EXITED:\$?; stty -g >../stty.after"
e2e_check "input at its end: qvl ends with status 1" e2e_wait_for "QVL-EXITED:1"
e2e_check "input at its end: one line on standard error" \
  test "$(cat "$E2E_DIR/stderr.txt")" = "qvl: the keyboard input has ended; qvl stops"
e2e_check "input at its end: terminal restored" e2e_terminal_restored
e2e_stop

# --- Alt-E: the shell starts on a clear screen ---
start_pane "echo OLD-SCREEN-MARKER; QVL_SPEECH= SHELL=/bin/sh PS1='qvl-shell\$ ' PATH=/usr/bin:/bin '$QVL_BIN' tbt-comma.txt out.txt; echo QVL-EXITED:\$?"
e2e_check "Alt-E: the marker stands before qvl starts" e2e_wait_for "^RC 40101"
e2e_keys M-e
e2e_check "Alt-E: the shell's prompt appears" e2e_wait_for "qvl-shell"
e2e_check "Alt-E: the screen from before qvl is not under the shell" bash -c "! tmux -S '$E2E_SOCK' capture-pane -p -t qvl | grep -q OLD-SCREEN-MARKER"
e2e_check "Alt-E: the shell has the normal screen" test "$(pane_flag alternate_on)" = 0
e2e_keys "exit" Enter
e2e_check "Alt-E: back in qvl after the shell" e2e_wait_for "^RC 40101"
e2e_keys Escape
e2e_check "Alt-E: qvl ends normally" e2e_wait_for "QVL-EXITED:0"
e2e_stop

# --- A catalogue that is no regular file: refused with what it is, at once ---
mkfifo "$E2E_DIR/work/catalogue.fifo"
start_pane "PATH=/usr/bin:/bin '$QVL_BIN' catalogue.fifo out.txt; echo QVL-EXITED:\$?"
e2e_check "a FIFO as the catalogue: refused with what it is, not waited on" \
  e2e_wait_for "^catalogue.fifo is not a regular file"
e2e_check "a FIFO as the catalogue: status 1" e2e_wait_for "QVL-EXITED:1"
e2e_stop
start_pane "PATH=/usr/bin:/bin '$QVL_BIN' /dev/zero out.txt; echo QVL-EXITED:\$?"
e2e_check "/dev/zero as the catalogue: refused with what it is" e2e_wait_for "^/dev/zero is not a regular file"
e2e_check "/dev/zero as the catalogue: status 1" e2e_wait_for "QVL-EXITED:1"
e2e_stop

# --- Speech to a device whose every write fails (/dev/full) ---
start_pane "QVL_SPEECH=file:/dev/full PATH=/usr/bin:/bin '$QVL_BIN' tbt-comma.txt out.txt; echo QVL-EXITED:\$?"
e2e_check "speech that cannot be written: the first entry is shown all the same" e2e_wait_for "^RC 40101"
e2e_keys Enter
e2e_check "speech that cannot be written: row 24 names the device and the reason" \
  e2e_wait_for "^speech: could not write to /dev/full: No space left on device; going on with"
e2e_keys Enter
e2e_check "speech that cannot be written: said once" bash -c "
  for _ in \$(seq 100); do tmux -S '$E2E_SOCK' capture-pane -p -t qvl | grep -q '^RC 40140' && break; sleep 0.1; done
  ! tmux -S '$E2E_SOCK' capture-pane -p -t qvl | grep -q 'speech: could not write'"
e2e_keys Escape
e2e_check "speech that cannot be written: qvl ends normally" e2e_wait_for "QVL-EXITED:0"
e2e_stop

# --- An append to a full file system: the file keeps exactly what it held ---
# A 64 KiB tmpfs holding an append file of 4000 bytes, the rest filled: the entry's first bytes
# fit in the file's last page and the rest does not, a real short write followed by ENOSPC.
FULL="$E2E_DIR/full"
mkdir -p "$FULL"
if mount_error=$(mount -t tmpfs -o size=64k qvl-e2e-full "$FULL" 2>&1); then
  trap 'umount "$FULL" 2>/dev/null || true; cleanup' EXIT
  head -c 3998 /dev/zero | tr '\0' 'x' >"$FULL/out.txt"
  printf '\r\n' >>"$FULL/out.txt"
  cp "$FULL/out.txt" "$E2E_DIR/out.before"
  dd if=/dev/zero of="$FULL/filler" bs=4096 2>/dev/null || true
  start_pane "PATH=/usr/bin:/bin '$QVL_BIN' tbt-comma.txt '$FULL/out.txt'; echo QVL-EXITED:\$?"
  e2e_check "full disk: the first entry is shown" e2e_wait_for "^RC 40101"
  e2e_keys w
  e2e_check "full disk: row 24 says the entry was not appended, and why" \
    e2e_wait_for "^Not appended: could not write .*/full/out.txt: No space left on"
  e2e_check "full disk: the append file is byte for byte as it was" cmp "$FULL/out.txt" "$E2E_DIR/out.before"
  rm -f "$FULL/filler"
  e2e_keys w
  e2e_check "room again: the entry is appended" e2e_wait_for "^appended$"
  # The template's BLANK line, then the book number, right after the old 4000 bytes, and the
  # book number only once: no fragment of the failed try before the entry.
  printf '\r\nRC 40101\r\n' >"$E2E_DIR/entry.start"
  e2e_check "room again: the entry follows the old content directly, once" bash -c "
    cmp -n 4000 '$FULL/out.txt' '$E2E_DIR/out.before' &&
    tail -c +4001 '$FULL/out.txt' | head -c 12 | cmp -s - '$E2E_DIR/entry.start' &&
    test \"\$(tail -c +4001 '$FULL/out.txt' | grep -c '^RC 40101')\" = 1"
  e2e_keys Escape
  e2e_check "full disk: qvl ends normally" e2e_wait_for "QVL-EXITED:0"
  e2e_stop
  umount "$FULL"
else
  echo "skip: the full-disk checks need to mount a 64 KiB tmpfs, which failed: $mount_error"
fi

# --- An append past the file size limit (ulimit -f): the write fails, qvl stays ---
# bash counts the limit in KiB: 4 lets the 4000 bytes stand and stops the entry after them.
head -c 3998 /dev/zero | tr '\0' 'x' >"$E2E_DIR/work/limited.txt"
printf '\r\n' >>"$E2E_DIR/work/limited.txt"
cp "$E2E_DIR/work/limited.txt" "$E2E_DIR/limited.before"
start_pane "(ulimit -f 4; PATH=/usr/bin:/bin exec '$QVL_BIN' tbt-comma.txt limited.txt); echo QVL-EXITED:\$?"
e2e_check "size limit: the first entry is shown" e2e_wait_for "^RC 40101"
e2e_keys w
e2e_check "size limit: row 24 says the entry was not appended, and why" \
  e2e_wait_for "^Not appended: could not write .*limited.txt: File too large"
e2e_check "size limit: the append file is byte for byte as it was" \
  cmp "$E2E_DIR/work/limited.txt" "$E2E_DIR/limited.before"
e2e_keys Escape
e2e_check "size limit: qvl ends normally, not by SIGXFSZ" e2e_wait_for "QVL-EXITED:0"
e2e_stop

e2e_finish
