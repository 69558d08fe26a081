#!/usr/bin/env bash
# Writes the made-up auto-search terms the side-by-side scripts use into DIR: terms1, terms50
# (two syllables each), terms200 and terms500 (three syllables each; 500 is as many as the
# auto-search list holds). No generated catalogue holds any of them; the callers check that.
# Usage: bench/made_up_terms.sh DIR
set -euo pipefail
dir=$1
syllables=(bram vosk tildr quen morv plaz grint haldo svek jurn frol wemb kastr nyll dorf zeph bilk trosk gulm parv)
: >"$dir/terms50"
for ((k = 0; k < 50; k++)); do
  a=${syllables[$(((k * 7) % 20))]}
  b=${syllables[$(((k * 13 + 3) % 20))]}
  [[ $a == "$b" ]] && b=${syllables[$(((k + 1) % 20))]}
  echo "${a^}$b" >>"$dir/terms50"
done
head -1 "$dir/terms50" >"$dir/terms1"
: >"$dir/terms500"
for ((k = 0; k < 500; k++)); do
  echo "${syllables[$((k % 20))]^}${syllables[$(((k / 20) % 20))]}${syllables[$(((k / 400 + k) % 20))]}" >>"$dir/terms500"
done
head -200 "$dir/terms500" >"$dir/terms200"
