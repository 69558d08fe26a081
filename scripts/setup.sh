#!/usr/bin/env bash
# Installs what qvl needs to build, run and test, from Debian's packages.
# As root it runs apt-get; otherwise it prints the exact command and stops.
set -euo pipefail

packages=(cmake make g++ pkg-config libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev
          tmux mandoc speech-dispatcher speech-dispatcher-audio-plugins libao4 libspeechd-dev clang libclang-rt-14-dev)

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
if ! apt-get install -y -qq "${missing[@]}" >/dev/null; then
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi
