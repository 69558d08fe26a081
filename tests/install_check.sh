#!/usr/bin/env bash
# cmake --install puts the program, the manual page and the samples where a user looks for them.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
status=0
for file in bin/qvl share/man/man1/qvl.1 share/doc/qvl/qvl.cfg share/doc/qvl/qvl.hlp \
            share/doc/qvl/tbt-comma.txt share/doc/qvl/tbt-plain.txt share/doc/qvl/cassette.txt \
            share/doc/qvl/bbr.txt; do
  if [ -e "$prefix/$file" ]; then echo "ok: $file"; else echo "FAIL: $file missing"; status=1; fi
done
[ -x "$prefix/bin/qvl" ] || { echo "FAIL: bin/qvl is not executable"; status=1; }
exit $status
