#!/usr/bin/env bash
# Builds a Release qvl in build/run (showing the build's progress) and starts it from there on
# a catalogue, in a scratch directory, build/scratch, that keeps its qvl.cfg and qvl.hlp
# between runs: they are copied from examples/ only when missing, so settings saved in the
# last run stay.
# Usage: scripts/run.sh [catalogue]
#   catalogue: a bundled sample (tbt-comma.txt, the default; tbt-plain.txt, tbt-digital.txt,
#   cassette.txt, bbr.txt, the web issue tbt-web.html and its saved text tbt-web.txt, or its
#   PDF tbt-web.pdf, which the build makes when python3-reportlab is installed), shelf (a
#   folder of all the samples, opened as qvl's shelf), or the path of any catalogue file or
#   folder of catalogues.
# Two runs at once share the scratch directory and the build. QVL_RUN_BUILD and QVL_RUN_SCRATCH
# put the build and the scratch directory elsewhere (the tests do).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh" run

catalogue=${1:-tbt-comma.txt}
build=${QVL_RUN_BUILD:-$top/build/run}
samples="tbt-comma.txt tbt-plain.txt tbt-digital.txt cassette.txt bbr.txt tbt-web.html tbt-web.txt tbt-web.pdf"
if [ "$catalogue" = shelf ]; then
  catalogue=$build/shelf  # filled after the build below
elif [ -e "$catalogue" ]; then
  catalogue=$(realpath "$catalogue")
elif [ -e "$top/examples/$catalogue" ]; then
  catalogue=$top/examples/$catalogue
elif [ "$catalogue" = tbt-web.pdf ]; then
  catalogue=$build/examples/tbt-web.pdf  # made by the build below
else
  echo "run.sh: no catalogue $catalogue (give a path, or one of: $samples shelf)" >&2
  exit 2
fi

mkdir -p "$build"
echo "run.sh: building qvl in $build"
# One build and set-up at a time: a second run.sh waits here for the first one's, then finds
# nothing to do. A running qvl is safe: the linker writes the program as a new file.
exec 9>"$build/.run.lock"
flock 9
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQVL_BUILD_TESTS=OFF -DQVL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)"
if [ "$catalogue" = "$build/shelf" ]; then
  mkdir -p "$catalogue"
  for sample in $samples; do
    for from in "$top/examples/$sample" "$build/examples/$sample"; do
      [ -e "$from" ] && cp "$from" "$catalogue/"
    done
  done
fi
if [ ! -e "$catalogue" ]; then
  echo "run.sh: the build made no $(basename "$catalogue"): install python3-reportlab and python3-pyphen (scripts/setup.sh test)" >&2
  exit 2
fi

scratch=${QVL_RUN_SCRATCH:-$top/build/scratch}
mkdir -p "$scratch"
for file in qvl.cfg qvl.hlp; do
  [ -e "$scratch/$file" ] || cp "$top/examples/$file" "$scratch/$file"
done
exec 9>&-
cd "$scratch"
exec "$build/qvl" "$catalogue" appended.txt exported.txt
