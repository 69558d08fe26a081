#!/usr/bin/env bash
# The whole test suite from a fresh clone: installs what it needs, checks the C++ files' layout
# (scripts/check_format.sh), then builds and tests qvl
# three ways (a plain build, an address/undefined-behaviour sanitizer build, and the README's
# Release build, which is also installed into a temporary prefix), and fuzzes it.
# Prints one line per stage with its result and time, each ctest run's closing line, and why
# a test was skipped; everything else goes to build/test-logs/STAGE.log. A failed stage shows
# its failures (a failing test's output, a build's last lines) here as well.
#
#   scripts/test.sh [--verbose]     --verbose: every stage's whole output here too
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
verbose=0
case "${1:-}" in
  "") ;;
  --verbose | -v) verbose=1 ;;
  *) echo "usage: scripts/test.sh [--verbose]" >&2; exit 2 ;;
esac
jobs=${QVL_JOBS:-$(nproc)}
logs=$top/build/test-logs
rm -rf "$logs"
mkdir -p "$logs"
failures=0

# run_stage NAME LOG COMMAND...: runs COMMAND with its output in LOG and prints one line.
run_stage() {
  local name=$1 log=$logs/$2.log
  shift 2
  local start=$SECONDS status=0
  if [ $verbose -eq 1 ]; then
    "$@" 2>&1 | tee "$log" || status=$?
  else
    "$@" >"$log" 2>&1 </dev/null || status=$?
  fi
  local result=ok
  [ $status -eq 0 ] || { result=FAILED; failures=$((failures + 1)); }
  printf '%-48s %-6s %5d s\n' "$name" "$result" $((SECONDS - start))
  return $status
}

# The reasons gtest gave for the skipped tests of the last ctest run in a build directory.
show_skips() {
  awk '/^\[ RUN      \] / { name = $4 }
       / Skipped$/ { getline reason; printf "    skipped %s: %s\n", name, reason }' \
    "$1/Testing/Temporary/LastTest.log" 2>/dev/null | sort || true
}

# Everything a ctest log holds except the lines of passed tests: the failures' output.
show_test_failures() {
  grep -Ev '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$' "$1" | grep -Ev '^ *Start +[0-9]+:' | tail -n 200
}

show_tail() { echo "  last lines of $1:"; tail -n 40 "$1" | sed 's/^/  | /'; }

ctest_stage() {
  local name=$1 dir=$2 log=$3
  if run_stage "$name" "$log" bash -c "cd '$dir' && ctest --output-on-failure --no-tests=error -j '$jobs'"; then
    :
  else
    show_test_failures "$logs/$log.log"
  fi
  # The closing line of ctest ("100% tests passed, 0 tests failed out of N"), as CI reads it.
  grep -E '^[0-9]+% tests passed' "$logs/$log.log" | tail -n 1 | sed 's/^/    /' || true
  show_skips "$dir"
}

build_stage() {
  local name=$1 dir=$2 log=$3
  shift 3
  run_stage "$name" "$log" bash -c 'cmake -S "$0" -B "$1" "${@:3}" && cmake --build "$1" -j "$2"' \
    "$top" "$dir" "$jobs" "$@" || { show_tail "$logs/$log.log"; return 1; }
}

echo "qvl tests: logs in ${logs#"$top"/}/ (scripts/test.sh --verbose shows them here)"
run_stage "set-up (scripts/setup.sh test)" setup bash "$top/scripts/setup.sh" test || {
  show_tail "$logs/setup.log"
  exit 1
}

run_stage "source layout (clang-format-14)" format bash "$top/scripts/check_format.sh" ||
  show_tail "$logs/format.log"

if build_stage "plain build (RelWithDebInfo)" "$top/build/test" plain-build -DCMAKE_BUILD_TYPE=RelWithDebInfo; then
  ctest_stage "plain tests" "$top/build/test" plain-tests
fi

if build_stage "sanitizer build (address, undefined behaviour)" "$top/build/asan" asan-build \
     -DCMAKE_BUILD_TYPE=Debug -DQVL_SANITIZE=ON -DQVL_BUILD_BENCH=OFF; then
  ctest_stage "sanitizer tests" "$top/build/asan" asan-tests
fi

# The README's install lines as written: a Release build with the default options, installed.
# The tests' default is given too, so that a cache left by an earlier configure of build/release
# without them cannot leave this stage with nothing to run.
if build_stage "release build (README's install lines)" "$top/build/release" release-build \
     -DCMAKE_BUILD_TYPE=Release -DQVL_BUILD_TESTS=ON; then
  install_check() {
    local prefix status=0
    prefix=$(mktemp -d)
    cmake --install "$top/build/release" --prefix "$prefix" && "$prefix/bin/qvl" --version </dev/null || status=1
    # The readers' modules beside it: a web page and a PDF are opened (and read up to their
    # first screen, which a dumb terminal then refuses), not refused as unreadable.
    local sample said
    for sample in "$top/examples/tbt-web.html" "$top/build/release/examples/tbt-web.pdf"; do
      [ -e "$sample" ] || continue
      said=$(cd "$prefix" && HOME="$prefix" TERM=dumb "$prefix/bin/qvl" "$sample" out.txt </dev/null 2>&1) || true
      echo "$said"
      grep -q "qvl needs a terminal" <<<"$said" || { echo "the installed qvl did not read $sample"; status=1; }
    done
    rm -rf "$prefix"
    return $status
  }
  run_stage "release install into a temporary prefix" release-install install_check ||
    show_tail "$logs/release-install.log"
  ctest_stage "release tests" "$top/build/release" release-tests
fi

run_stage "fuzz targets (libFuzzer with clang, 30 s each)" fuzz bash "$top/tests/fuzz/run.sh" 30 ||
  show_tail "$logs/fuzz.log"
sed -n 's/^\(fuzz [a-z_]*: .*\)/    \1/p' "$logs/fuzz.log" | grep -v ': .* executions, no finding$' || true

if [ $failures -ne 0 ]; then
  echo "qvl tests: $failures stage(s) FAILED (logs in ${logs#"$top"/}/)"
  exit 1
fi
echo "qvl tests: every stage passed"
