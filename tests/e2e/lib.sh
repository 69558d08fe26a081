# Helpers for end-to-end tests that drive the real qvl binary in an 80x25 tmux pane.
# A test script is called as: bash test_e2e.sh /path/to/qvl /path/to/source-tree
set -euo pipefail

QVL_BIN=$(realpath "$1")
QVL_SRC=$(realpath "$2")
E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/qvl-e2e.XXXXXX")
E2E_SOCK="$E2E_DIR/tmux.sock"
E2E_FAILURES=0
E2E_CHECKS=0

command -v tmux >/dev/null || { echo "FAIL: tmux is not installed (scripts/setup.sh installs it)"; exit 1; }

cleanup() {
  tmux -S "$E2E_SOCK" kill-server 2>/dev/null || true
  rm -rf "$E2E_DIR"
}
trap cleanup EXIT

cat >"$E2E_DIR/tmux.conf" <<'CONF'
set -g default-terminal "tmux-256color"
set -g escape-time 10
set -g status off
set -g history-limit 100
CONF

# Copies the sample configuration, help file and a catalogue into the scratch directory.
e2e_setup_samples() {
  mkdir -p "$E2E_DIR/work"
  cp "$QVL_SRC/examples/qvl.cfg" "$QVL_SRC/examples/qvl.hlp" "$E2E_DIR/work/"
  for catalogue in "$@"; do cp "$QVL_SRC/examples/$catalogue" "$E2E_DIR/work/"; done
}

# The large qvl.cfg and qvl.mrk of the saving tests (after e2e_setup_samples tbt-comma.txt), so
# each save writes a few hundred kilobytes: in $E2E_DIR, old.mrk (12000 other catalogues' lines
# and tbt-comma.txt's) and the two files a save of m1 u2 b or u1 m2 b on entry 1 leaves (a.mrk,
# b.mrk); old.cfg (the sample with 8000 notes after it, copied by every save) and toggled.cfg
# (the same with option 1 off). Nothing in $E2E_DIR/work is changed.
e2e_setup_large_saved_files() {
  for n in $(seq 1 12000); do
    printf 'catalogue-%05d.txt  %d 2 3 4\r\n' "$n" "$n"
  done >"$E2E_DIR/others"
  local marks
  for marks in "old:5 6 7 8" "a:1 0 7 8" "b:0 1 7 8"; do
    { cat "$E2E_DIR/others"; printf 'tbt-comma.txt  %s\r\n' "${marks#*:}"; } >"$E2E_DIR/${marks%%:*}.mrk"
  done
  {
    cat "$E2E_DIR/work/qvl.cfg"
    for n in $(seq 1 8000); do printf '; note %05d kept by every save\r\n' "$n"; done
  } >"$E2E_DIR/old.cfg"
  sed '1s/^\[config\] 1/[config] 0/' "$E2E_DIR/old.cfg" >"$E2E_DIR/toggled.cfg"
  if cmp -s "$E2E_DIR/old.cfg" "$E2E_DIR/toggled.cfg"; then
    echo "FAIL: option 1 was not on"
    exit 1
  fi
}

# Starts qvl with the given arguments in a fresh pane; spoken texts go to $E2E_DIR/spoken.txt.
# When qvl ends, the pane shows "QVL-EXITED:<status>" and stays open for capture.
# Extra environment for qvl: set the array E2E_ENV to NAME=value words, e.g. E2E_ENV=(SHELL=/x).
# qvl starts in $E2E_DIR/work, or in E2E_WORKDIR when that is set.
e2e_start() {
  mkdir -p "$E2E_DIR/work"
  : >"$E2E_DIR/spoken.txt"
  rm -f "$E2E_DIR/stty.before" "$E2E_DIR/stty.after"
  local args="" env_words=""
  for arg in "$@"; do args+=" $(printf '%q' "$arg")"; done
  for assignment in ${E2E_ENV[@]+"${E2E_ENV[@]}"}; do env_words+="$(printf '%q' "$assignment") "; done
  tmux -S "$E2E_SOCK" -f "$E2E_DIR/tmux.conf" new-session -d -x "${E2E_COLS:-80}" -y "${E2E_ROWS:-25}" -s qvl \
    "cd $(printf '%q' "${E2E_WORKDIR:-$E2E_DIR/work}") && stty -g >$(printf '%q' "$E2E_DIR/stty.before") && QVL_SPEECH=file:$(printf '%q' "$E2E_DIR/spoken.txt") PATH=/usr/bin:/bin $env_words$(printf '%q' "$QVL_BIN")$args; echo QVL-EXITED:\$?; stty -g >$(printf '%q' "$E2E_DIR/stty.after"); sleep 600"
  tmux -S "$E2E_SOCK" resize-window -t qvl -x "${E2E_COLS:-80}" -y "${E2E_ROWS:-25}" 2>/dev/null || true
}

# Ends the tmux server of the current pane so the next e2e_start gets a fresh one.
e2e_stop() {
  tmux -S "$E2E_SOCK" kill-server 2>/dev/null || true
  for _ in $(seq 50); do tmux -S "$E2E_SOCK" has-session 2>/dev/null || break; sleep 0.05; done
  rm -f "$E2E_SOCK"
}

e2e_keys() { tmux -S "$E2E_SOCK" send-keys -t qvl "$@"; }
e2e_capture() { tmux -S "$E2E_SOCK" capture-pane -p -t qvl; }
e2e_capture_colors() { tmux -S "$E2E_SOCK" capture-pane -p -e -t qvl; }
e2e_cursor() { tmux -S "$E2E_SOCK" display-message -p -t qvl '#{cursor_y} #{cursor_x}'; }

# Waits (up to 10 s) until the pane shows text matching the extended regular expression.
e2e_wait_for() {
  local pattern=$1
  for _ in $(seq 1 100); do
    if e2e_capture | grep -Eq -- "$pattern"; then return 0; fi
    sleep 0.1
  done
  echo "timed out waiting for: $pattern"
  e2e_capture | sed 's/^/  | /'
  return 1
}

# Waits until the spoken-text file has a line matching the pattern.
e2e_wait_spoken() {
  local pattern=$1
  for _ in $(seq 1 100); do
    if grep -Eq -- "$pattern" "$E2E_DIR/spoken.txt"; then return 0; fi
    sleep 0.1
  done
  echo "timed out waiting for speech: $pattern"
  sed 's/^/  > /' "$E2E_DIR/spoken.txt"
  return 1
}

# True when the terminal is as qvl found it: same stty modes, normal screen, cursor visible.
e2e_terminal_restored() {
  for _ in $(seq 1 50); do [ -s "$E2E_DIR/stty.after" ] && break; sleep 0.1; done
  cmp -s "$E2E_DIR/stty.before" "$E2E_DIR/stty.after" &&
    [ "$(tmux -S "$E2E_SOCK" display-message -p -t qvl '#{alternate_on}')" = 0 ] &&
    [ "$(tmux -S "$E2E_SOCK" display-message -p -t qvl '#{cursor_flag}')" = 1 ]
}

e2e_check() {
  local description=$1
  shift
  E2E_CHECKS=$((E2E_CHECKS + 1))
  if "$@"; then
    echo "ok: $description"
  else
    echo "FAIL: $description"
    E2E_FAILURES=$((E2E_FAILURES + 1))
  fi
}

e2e_finish() {
  echo "$((E2E_CHECKS - E2E_FAILURES)) passed, $E2E_FAILURES failed"
  [ "$E2E_FAILURES" -eq 0 ]
}
