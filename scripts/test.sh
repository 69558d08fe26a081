#!/usr/bin/env bash
# Sets up and runs the whole test suite: a plain build and an address/undefined-behaviour
# sanitizer build, each through ctest (unit, session and tmux end-to-end tests).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
jobs=$(nproc)

build_and_test() {
  local dir=$1
  shift
  cmake -S "$top" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" >/dev/null
  (cd "$dir" && ctest --output-on-failure -j "$jobs")
}

echo "== plain build"
build_and_test "$top/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== sanitizer build (address, undefined behaviour)"
build_and_test "$top/build/asan" -DCMAKE_BUILD_TYPE=Debug -DQVL_SANITIZE=ON -DQVL_BUILD_BENCH=OFF
echo "== fuzz targets (libFuzzer with clang, address and undefined-behaviour sanitizers)"
bash "$top/tests/fuzz/run.sh" 30
