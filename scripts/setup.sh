#!/usr/bin/env bash
# Installs the Debian packages qvl needs: `setup.sh run` what building and running it takes
# (scripts/run.sh), `setup.sh test` (the default) that and what the whole test suite takes
# (scripts/test.sh). As root it runs apt-get; otherwise it prints the exact command and fails.
# Tried on Debian 12 (bookworm).
set -euo pipefail

run_packages=(cmake make g++ pkg-config libncurses-dev libgumbo-dev libpoppler-cpp-dev)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev tmux mandoc dpkg-dev ripgrep time
               speech-dispatcher speech-dispatcher-audio-plugins libao4 libspeechd-dev
               clang libclang-rt-14-dev clang-format-14 poppler-utils python3-reportlab python3-pyphen)

case "${1:-test}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: scripts/setup.sh [run|test]" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "qvl needs these Debian packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! apt-get install -y -qq "${missing[@]}" >/dev/null 2>&1; then
  apt-get update -qq >/dev/null
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi
