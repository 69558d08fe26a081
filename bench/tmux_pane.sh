# Shared by the benchmarks that drive the real qvl in a tmux pane (sourced): the pane is the
# session "bench" of the private server whose socket the caller names in `pane_socket`.

pane_text() { tmux -S "$pane_socket" capture-pane -p -t bench; }
pane_keys() { tmux -S "$pane_socket" send-keys -t bench "$@"; }

# pane_wait_for PATTERN [SECONDS] [POLL]: waits until a line of the pane matches the extended
# regular expression, looking every POLL seconds (0.1 unless given; the timings poll every 2 ms)
# for at most SECONDS (60); on a timeout prints the pane and fails.
pane_wait_for() {
  local pattern=$1 seconds=${2:-60} poll=${3:-0.1} tries k
  tries=$(awk -v s="$seconds" -v p="$poll" 'BEGIN { printf "%d", s / p }')
  for ((k = 0; k < tries; k++)); do
    pane_text | grep -Eq -- "$pattern" && return 0
    sleep "$poll"
  done
  echo "timed out waiting for: $pattern" >&2
  pane_text >&2
  return 1
}

# pane_set_title_term TERM: F3, the title search, TERM typed, and back, so that F4 searches for it.
pane_set_title_term() {
  pane_keys F3
  pane_wait_for "SEARCH MENU"
  pane_keys Down Enter
  pane_wait_for "^TITLE SEARCH:"
  pane_keys "$1" Enter
  pane_wait_for "^TITLE +$1"
  pane_keys Escape
  pane_wait_for "^TITLE: $1"
}
