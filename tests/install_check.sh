#!/usr/bin/env bash
# cmake --install puts the program, the manual page, the defaults and the samples where a user
# looks for them; the installed program answers --version and makes a new user's settings from
# the defaults; cpack's Debian package holds the same files.
# Usage: install_check.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
status=0
fail() { echo "FAIL: $*"; status=1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/qvl share/man/man1/qvl.1 share/qvl/qvl.cfg share/qvl/qvl.hlp \
            share/doc/qvl/qvl.cfg share/doc/qvl/qvl.hlp share/doc/qvl/tbt-comma.txt \
            share/doc/qvl/tbt-plain.txt share/doc/qvl/cassette.txt share/doc/qvl/bbr.txt; do
  if [ -e "$prefix/$file" ]; then echo "ok: $file"; else fail "$file missing"; fi
done
[ -x "$prefix/bin/qvl" ] || fail "bin/qvl is not executable"

version=$("$prefix/bin/qvl" --version </dev/null) || fail "qvl --version ended with $?"
[[ $version == "qvl "[0-9]* ]] && echo "ok: --version says $version" || fail "--version said: $version"

# A new user in an empty directory: the settings are made from the defaults before the
# terminal is looked at (a dumb one here, which qvl then refuses with status 1).
mkdir "$scratch/empty" "$scratch/home"
set +e
said=$(cd "$scratch/empty" && env -i PATH=/usr/bin:/bin HOME="$scratch/home" TERM=dumb \
       "$prefix/bin/qvl" "$prefix/share/doc/qvl/tbt-comma.txt" chosen.txt </dev/null 2>&1)
ended=$?
set -e
[ "$ended" -eq 1 ] || fail "a dumb terminal ended with $ended, not 1: $said"
grep -q "qvl needs a terminal that can move its cursor" <<<"$said" && echo "ok: a dumb terminal is refused" ||
  fail "no refusal for a dumb terminal: $said"
for file in qvl.cfg qvl.hlp; do
  if cmp -s "$prefix/share/qvl/$file" "$scratch/home/.config/qvl/$file"; then
    echo "ok: first run made ~/.config/qvl/$file"
  else
    fail "first run did not make ~/.config/qvl/$file from the defaults"
  fi
done
[ -z "$(ls -A "$scratch/empty")" ] || fail "the working directory got files: $(ls -A "$scratch/empty")"

# The Debian package: the same program, manual page and defaults under /usr.
if command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null; then
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/deb" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; fail "cpack could not build the package"; exit 1; }
  deb=$(ls "$scratch"/deb/qvl_*.deb)
  contents=$(dpkg-deb --contents "$deb")
  for file in usr/bin/qvl usr/share/man/man1/qvl.1 usr/share/qvl/qvl.cfg usr/share/qvl/qvl.hlp \
              usr/share/doc/qvl/tbt-comma.txt; do
    grep -q " \./$file\$" <<<"$contents" && echo "ok: package holds /$file" || fail "package lacks /$file"
  done
  grep -q "libncursesw6" <<<"$(dpkg-deb --field "$deb" Depends)" && echo "ok: package depends on ncurses" ||
    fail "package Depends lacks libncursesw6"
  dpkg -x "$deb" "$scratch/unpacked"
  [ "$("$scratch/unpacked/usr/bin/qvl" --version </dev/null)" = "$version" ] && echo "ok: packaged qvl runs" ||
    fail "the packaged qvl does not answer --version"
else
  fail "dpkg-deb or dpkg-shlibdeps missing (scripts/setup.sh test installs dpkg-dev)"
fi
exit $status
