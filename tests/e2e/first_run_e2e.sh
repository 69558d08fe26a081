#!/usr/bin/env bash
# The installed qvl, started by a new user (a HOME of its own) in the installed sample folder,
# reaches the first entry of a sample catalogue with nothing copied by hand, its settings made in
# the user's folder and not beside the samples. Text printed after qvl ends is one line per
# written line on a pipe, coloured on a terminal; --help and --version answer; a terminal that
# cannot move the cursor is refused in one sentence.
source "$(dirname "$0")/lib.sh"

prefix=$E2E_DIR/prefix
cmake --install "$(dirname "$QVL_BIN")" --prefix "$prefix" >/dev/null
installed=$prefix/bin/qvl
samples=$prefix/share/doc/qvl
mkdir -p "$E2E_DIR/home" "$E2E_DIR/work"

QVL_BIN=$installed
E2E_ENV=(HOME="$E2E_DIR/home")
samples_before=$(ls -A "$samples")
E2E_WORKDIR=$samples e2e_start tbt-comma.txt "$E2E_DIR/work/chosen.txt"
e2e_check "installed qvl reaches the first entry" e2e_wait_for "RC [0-9]+"
e2e_check "says once where the settings now live" \
  e2e_wait_for "your settings are now in $E2E_DIR/home/.config/qvl/"
e2e_check "the settings were made from the installed defaults" \
  cmp -s "$prefix/share/qvl/qvl.cfg" "$E2E_DIR/home/.config/qvl/qvl.cfg"
e2e_keys F1
e2e_check "F1 shows the installed help" e2e_wait_for "QVL HELP"
e2e_keys Escape
e2e_wait_for "RC [0-9]+" >/dev/null
e2e_keys m 1 b
e2e_check "bookmarks saved" e2e_wait_spoken "^book marks saved$"
e2e_check "into the user's folder" test -s "$E2E_DIR/home/.config/qvl/qvl.mrk"
e2e_keys Escape
e2e_check "Esc ends it normally" e2e_wait_for "QVL-EXITED:0"
e2e_check "nothing was written beside the samples" test "$(ls -A "$samples")" = "$samples_before"
bright_text() { e2e_capture_colors | grep -Eq $'\e\\[(1;)?(97|38;5;15|1;37)m'; }
e2e_check "the exit screen keeps its bright white text" bright_text
e2e_stop

# A pipe gets plain lines: each text of a refusal is a line of its own (the screen had the usage
# text on the refusal's row), and a text that ran on past column 80 stays one line.
cd "$E2E_DIR/work"
printed=$(env -i PATH=/usr/bin:/bin TERM=xterm "$installed" a.txt b.txt </dev/null 2>/dev/null | cat || true)
e2e_check "a refusal's texts are lines of their own on a pipe" \
  test "$(head -n 2 <<<"$printed")" = $'could not find the configuration file\nYou must use the following format or the program will not work!'
e2e_check "a pipe gets no escape sequences" test "$(grep -c $'\e' <<<"$printed")" = 0

help=$("$installed" --help </dev/null)
e2e_check "--help prints the whole synopsis first" \
  test "$(head -n 2 <<<"$help")" = $'usage: qvl catalogue append-file [export-file]\n       qvl --help | --version'
e2e_check "--help names the main keys" grep -q "Esc or Ctrl-C end qvl" <<<"$help"
version_answers() { [[ $("$installed" --version </dev/null) == "qvl "[0-9]* ]]; }
e2e_check "--version prints the version and ends with 0" version_answers

refused() {
  local said status
  set +e
  said=$("$@" "$installed" "$samples/tbt-comma.txt" chosen.txt </dev/null 2>&1)
  status=$?
  set -e
  [ "$status" -eq 1 ] && [ "$(wc -l <<<"$said")" -eq 1 ] && grep -q "^qvl needs a terminal that can move its cursor" <<<"$said"
}
e2e_check "TERM=dumb is refused in one sentence with status 1" refused env HOME="$E2E_DIR/home" TERM=dumb
e2e_check "TERM unset is refused in one sentence with status 1" refused env -u TERM HOME="$E2E_DIR/home"

e2e_finish
