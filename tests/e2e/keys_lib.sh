# A small catalogue and configuration for the key tests, written into $E2E_DIR/work. Sourced by
# the keys_*_e2e.sh scripts after lib.sh.

# Writes the lines given as arguments with CR LF line ends.
crlf() { printf '%s\r\n' "$@"; }

# Five entries under two categories. Entry 1 names entry 2 as its sequel ("Prequel to"),
# entry 2 names entry 1 ("Sequel to"); entry 4 names a book the catalogue does not have.
keys_write_catalogue() {
  crlf "Talking Book Topics, Key Test Edition" "" \
    "Talking Book Topics" "March-April 2001" "Issue 7, a catalogue for the key tests" "" \
    "FICTION" "" "_Mysteries_" "" \
    "Alpha Dawn RC 101" "by Ann Archer" "Read by Ned North" "1 cassette" \
    "The first of two. Prequel to Beta Dusk (RC 102). 2001." "" \
    "Beta Dusk RC 102" "by Ann Archer" "Read by Ned North" "2 cassettes" \
    "The second of two. Sequel to Alpha Dawn (RC 101). 2002." "" \
    "_Westerns_" "" \
    "Gamma Trail RC 103" "by Cy Colt" "Read by Dee Drover" "1 cassette" \
    "A long ride across the valley. 1999." "" \
    "Delta Mesa RC 104" "by Cy Colt" "narrated by Eve Eastwood" "3 cassettes" \
    "Sequel to Lost Canyon (RC 999). 2000." "" \
    "Epsilon Ridge RC 105" "by Fay Fenwick" "Read by Gil Grant" "1 cassette" \
    "The last entry of the catalogue. 1998." ""
}

# Options: every entry row, the annotation, row 24 and row 25 spoken; prequels and sequels
# parsed and spoken; parsed display; export allowed; duplicates refused; no auto save; hit counts
# shown. 25 headings, so the list editor has two pages.
keys_options="11111111110010101"
keys_write_config() {
  {
    crlf "[config] $keys_options" "" "[subtitles]" "Adventure" "Biography" "" "[headings]" \
      "FICTION" "NONFICTION" "BOOKS FOR YOUNG READERS" "POETRY AND PLAYS" "MAGAZINES" \
      "Mysteries" "Westerns"
    for n in $(seq 8 25); do crlf "Shelf $n"; done
    crlf "" "[auto-search]" "Cy Colt" "Nobody Known" "" \
      "[append] NUMBER TITLE" "[export] NUMBER AUTHOR" "[auto-stat]  0 0"
  } >"$E2E_DIR/work/qvl.cfg"
}

keys_setup() {
  mkdir -p "$E2E_DIR/work"
  keys_write_catalogue >"$E2E_DIR/work/keys.txt"
  keys_write_config
  cp "$QVL_SRC/examples/qvl.hlp" "$E2E_DIR/work/"
}

# --- Waiting and looking -------------------------------------------------------------------------

# Runs the command until it succeeds, for up to 10 s.
keys_wait_until() {
  for _ in $(seq 1 100); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Row `n` (from 1) of the pane as text.
keys_row() { e2e_capture | sed -n "${1}p"; }

# Waits until row `n` matches the extended regular expression.
row_matches_now() { keys_row "$1" | grep -Eq -- "$2"; }
row_matches() {
  keys_wait_until row_matches_now "$1" "$2" && return 0
  echo "row $1 is: '$(keys_row "$1")'"
  return 1
}

# Waits until row `n` reads exactly `text` (trailing spaces do not show in a capture).
row_is_now() { [ "$(keys_row "$1")" = "$2" ]; }
row_is() {
  keys_wait_until row_is_now "$1" "$2" && return 0
  echo "row $1 is: '$(keys_row "$1")', expected '$2'"
  return 1
}

# Waits until the cursor stands at "row col" (both from 0, as tmux counts).
cursor_at_now() { [ "$(e2e_cursor)" = "$1" ]; }
cursor_at() {
  keys_wait_until cursor_at_now "$1" && return 0
  echo "cursor at $(e2e_cursor), expected $1"
  return 1
}

# The foreground and background colour codes in force at (row, col), both from 1, read from the
# escape sequences of capture-pane -e (tmux sends only changes, so the rows above count too):
# e.g. "97 40" for bright white on black; "none" past the end of the row's text.
cell_colours() {
  e2e_capture_colors | perl -e '
    my ($row, $col) = @ARGV;
    my ($fg, $bg) = ("default", "default");
    my $n = 0;
    while (my $line = <STDIN>) {
      $n++;
      chomp $line;
      my $at = 0;
      while ($line =~ /\G(?:\e\[([0-9;]*)m|(.))/gs) {
        if (defined $1) {
          for my $p (split /;/, $1 eq "" ? "0" : $1) {
            if ($p == 0) { ($fg, $bg) = ("default", "default") }
            elsif ($p == 39) { $fg = "default" }
            elsif ($p == 49) { $bg = "default" }
            elsif (($p >= 30 && $p <= 37) || ($p >= 90 && $p <= 97)) { $fg = $p }
            elsif (($p >= 40 && $p <= 47) || ($p >= 100 && $p <= 107)) { $bg = $p }
          }
        } elsif ($n == $row && ++$at == $col) {
          print "$fg $bg\n";
          exit;
        }
      }
      if ($n == $row) { print "none\n"; exit }
    }
    print "none\n";' "$1" "$2"
}
colours_at_now() { [ "$(cell_colours "$1" "$2")" = "$3" ]; }
colours_at() {  # row col "fg bg"
  keys_wait_until colours_at_now "$1" "$2" "$3" && return 0
  echo "colours at row $1 col $2 are '$(cell_colours "$1" "$2")', expected '$3'"
  return 1
}
bright_white=97  # what tmux-256color shows for qvl's colour 15
light_blue=94    # colour 9, an unset bookmark
normal_white=37  # colour 7

# The four bookmark indicators of row 25: M1 at column 69, M2 at 72, M3 at 75, M4 at 78.
marks_are() {  # four words, "on" (bright white) or "off" (light blue)
  local want="" got="" i=0
  for state in "$@"; do
    want+="$state "
  done
  marks_now() {
    got=""
    for col in 69 72 75 78; do
      case "$(cell_colours 25 "$col")" in
        "$bright_white 40") got+="on " ;;
        "$light_blue 40") got+="off " ;;
        *) got+="? " ;;
      esac
    done
    [ "$got" = "$want" ]
  }
  keys_wait_until marks_now && return 0
  echo "bookmark indicators: $got, expected $want"
  return 1
}

# --- What is heard -------------------------------------------------------------------------------

# Spoken lines are looked at from a mark on: heard_mark before a key, heard after it.
# Marks the end of what has been heard so far, once qvl has stopped speaking (a screen's last
# texts may still be arriving just after its rows are seen).
heard_mark() {
  local before after
  for _ in $(seq 1 50); do
    before=$(wc -c <"$E2E_DIR/spoken.txt")
    sleep 0.2
    after=$(wc -c <"$E2E_DIR/spoken.txt")
    [ "$before" = "$after" ] && break
  done
  KEYS_MARK=$(wc -l <"$E2E_DIR/spoken.txt")
}
# Starts qvl as e2e_start does, with the mark at the first line heard.
keys_start() {
  e2e_start "$@"
  KEYS_MARK=0
}
heard_since_mark() { tail -n +"$((KEYS_MARK + 1))" "$E2E_DIR/spoken.txt"; }

# True when the lines on stdin hold the arguments as whole lines, in this order.
holds_in_order() {
  local want=("$@") i=0 line
  while IFS= read -r line; do
    if [ "$i" -lt "${#want[@]}" ] && [ "$line" = "${want[$i]}" ]; then i=$((i + 1)); fi
  done
  [ "$i" -eq "${#want[@]}" ]
}
heard_now() { heard_since_mark | holds_in_order "$@"; }
# Waits until the lines heard since the mark hold the arguments, in this order.
heard() {
  keys_wait_until heard_now "$@" && return 0
  echo "heard since the mark:"
  heard_since_mark | sed 's/^/  > /'
  return 1
}
# The lines heard since the mark are exactly the arguments, once they have all been heard.
heard_exactly() {
  local expected actual
  keys_wait_until heard_now "$@"
  expected=$(printf '%s\n' "$@")
  actual=$(heard_since_mark)
  [ "$actual" = "$expected" ] && return 0
  echo "heard since the mark:"
  heard_since_mark | sed 's/^/  > /'
  return 1
}
beep=$'\a'  # a beep is a line holding BEL in the speech file
# Nothing heard since the mark matches the extended regular expression.
not_heard() { ! heard_since_mark | grep -Eq -- "$1"; }

# Waits until the file exists and equals the text given (lines with CR LF ends).
file_holds_now() { [ -f "$1" ] && cmp -s "$1" <(shift; crlf "$@"); }
file_holds() {
  local path=$1
  keys_wait_until file_holds_now "$@" && return 0
  echo "$path holds:"
  cat -A "$path" 2>/dev/null | sed 's/^/  | /'
  return 1
}
