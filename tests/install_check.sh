#!/usr/bin/env bash
# cmake --install puts the program, the manual page, the defaults and the samples where a user
# looks for them, the defaults in share/qvl/ alone (a sample folder holding a qvl.cfg would be
# taken as the configuration directory); the installed program answers --version, its manual
# page names the same version, and a run refused before its first screen makes nothing, not in
# the sample folder and not in a new user's HOME; the web page and PDF readers' modules lie in
# lib/qvl/ and the installed program reads a web page through them; cpack's Debian package holds
# the same files, depends on the readers' libraries, and its program reads a web page too.
# Usage: install_check.sh BUILD_DIR
set -euo pipefail
build=$1
web_sample=$(cd "$(dirname "$0")/../examples" && pwd)/tbt-web.html
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
status=0
fail() { echo "FAIL: $*"; status=1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/qvl lib/qvl/web-page-reader.so lib/qvl/pdf-reader.so share/man/man1/qvl.1 share/qvl/qvl.cfg share/qvl/qvl.hlp \
            share/doc/qvl/README.md share/doc/qvl/tbt-comma.txt share/doc/qvl/tbt-plain.txt \
            share/doc/qvl/tbt-digital.txt share/doc/qvl/cassette.txt share/doc/qvl/bbr.txt; do
  if [ -e "$prefix/$file" ]; then echo "ok: $file"; else fail "$file missing"; fi
done
for file in share/doc/qvl/qvl.cfg share/doc/qvl/qvl.hlp; do
  if [ -e "$prefix/$file" ]; then fail "$file installed: the sample folder would be a configuration folder"; else echo "ok: no $file"; fi
done
for file in qvl.cfg qvl.hlp; do
  cmp -s "$prefix/share/qvl/$file" "$(dirname "$0")/../examples/$file" && echo "ok: share/qvl/$file is the sample" ||
    fail "share/qvl/$file differs from examples/$file"
done
[ -x "$prefix/bin/qvl" ] || fail "bin/qvl is not executable"

version=$("$prefix/bin/qvl" --version </dev/null) || fail "qvl --version ended with $?"
[[ $version == "qvl "[0-9]* ]] && echo "ok: --version says $version" || fail "--version said: $version"
os_line=$(grep '^\.Os' "$prefix/share/man/man1/qvl.1")
[ "$os_line" = ".Os $version" ] && echo "ok: the manual page is of $version" || fail "the manual page says $os_line, the program $version"

# reads_web_page QVL: the program opens the web sample through its module (and goes as far as
# the first screen, which standard output, no terminal, then refuses), not refusing the page.
reads_web_page() {
  local said
  said=$(cd "$scratch" && env -i PATH=/usr/bin:/bin HOME="$scratch/empty-home" TERM=xterm \
         "$1" "$web_sample" "$scratch/chosen.txt" </dev/null 2>&1) || true
  grep -q "qvl needs a terminal" <<<"$said" && ! grep -q "can't be read" <<<"$said"
}
mkdir "$scratch/empty-home"
reads_web_page "$prefix/bin/qvl" && echo "ok: the installed qvl reads a web page through lib/qvl/" ||
  fail "the installed qvl does not read a web page"

# A new user started in the installed sample folder, on a terminal qvl cannot use (a dumb one):
# the settings are read from the installed defaults, the terminal is refused with status 1, and
# nothing is written, neither beside the samples nor in the user's HOME (the next run that shows
# a screen makes the settings and says where).
mkdir "$scratch/home"
samples_before=$(ls -A "$prefix/share/doc/qvl")
set +e
said=$(cd "$prefix/share/doc/qvl" && env -i PATH=/usr/bin:/bin HOME="$scratch/home" TERM=dumb \
       "$prefix/bin/qvl" tbt-comma.txt "$scratch/chosen.txt" </dev/null 2>&1)
ended=$?
set -e
[ "$ended" -eq 1 ] || fail "a dumb terminal ended with $ended, not 1: $said"
grep -q "qvl needs a terminal that can move its cursor" <<<"$said" && echo "ok: a dumb terminal is refused" ||
  fail "no refusal for a dumb terminal: $said"
[ "$(ls -A "$prefix/share/doc/qvl")" = "$samples_before" ] && echo "ok: nothing written beside the samples" ||
  fail "the sample folder got files: $(ls -A "$prefix/share/doc/qvl")"
[ -z "$(ls -A "$scratch/home")" ] && echo "ok: a run refused before its first screen makes no settings" ||
  fail "the refused run made $(cd "$scratch/home" && find . -mindepth 1)"

# The Debian package: the same program, manual page and defaults under /usr.
if command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null; then
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/deb" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; fail "cpack could not build the package"; exit 1; }
  deb=$(ls "$scratch"/deb/qvl_*.deb)
  contents=$(dpkg-deb --contents "$deb")
  for file in usr/bin/qvl usr/lib/qvl/web-page-reader.so usr/lib/qvl/pdf-reader.so usr/share/man/man1/qvl.1 usr/share/qvl/qvl.cfg usr/share/qvl/qvl.hlp \
              usr/share/doc/qvl/tbt-comma.txt; do
    grep -q " \./$file\$" <<<"$contents" && echo "ok: package holds /$file" || fail "package lacks /$file"
  done
  for file in usr/share/doc/qvl/qvl.cfg usr/share/doc/qvl/qvl.hlp; do
    grep -q " \./$file\$" <<<"$contents" && fail "package holds /$file beside the samples" || echo "ok: package has no /$file"
  done
  grep -q "libncursesw6" <<<"$(dpkg-deb --field "$deb" Depends)" && echo "ok: package depends on ncurses" ||
    fail "package Depends lacks libncursesw6"
  for library in libgumbo libpoppler-cpp; do
    grep -q "$library" <<<"$(dpkg-deb --field "$deb" Depends)" && echo "ok: package depends on $library" ||
      fail "package Depends lacks $library (the readers' modules need it)"
  done
  dpkg -x "$deb" "$scratch/unpacked"
  [ "$("$scratch/unpacked/usr/bin/qvl" --version </dev/null)" = "$version" ] && echo "ok: packaged qvl runs" ||
    fail "the packaged qvl does not answer --version"
  reads_web_page "$scratch/unpacked/usr/bin/qvl" && echo "ok: the packaged qvl reads a web page" ||
    fail "the packaged qvl does not read a web page"
else
  fail "dpkg-deb or dpkg-shlibdeps missing (scripts/setup.sh test installs dpkg-dev)"
fi
exit $status
