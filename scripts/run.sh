#!/usr/bin/env bash
# Sets up, builds a Release qvl and starts it on a bundled sample catalogue in a scratch
# directory that holds copies of the sample qvl.cfg and qvl.hlp.
# Usage: scripts/run.sh [catalogue]   (default: tbt-comma.txt; also tbt-plain.txt, tbt-digital.txt,
#        cassette.txt, bbr.txt)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"

cmake -S "$top" -B "$top/build/release" -DCMAKE_BUILD_TYPE=Release -DQVL_BUILD_TESTS=OFF \
      -DQVL_BUILD_BENCH=OFF >/dev/null
cmake --build "$top/build/release" -j "$(nproc)" >/dev/null
mkdir -p "$top/build"
cp "$top/build/release/qvl" "$top/build/qvl"

catalogue=${1:-tbt-comma.txt}
scratch="$top/build/scratch"
mkdir -p "$scratch"
cp "$top/examples/qvl.cfg" "$top/examples/qvl.hlp" "$scratch/"
cp "$top/examples/$catalogue" "$scratch/"
cd "$scratch"
exec "$top/build/qvl" "$catalogue" appended.txt exported.txt
