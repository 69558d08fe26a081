#!/usr/bin/env bash
# Fails when a C++ file that git tracks is not laid out as .clang-format says, and prints the
# places clang-format would change. The formatter is pinned (clang-format-14, Debian 12's) so
# that every machine agrees on the layout; scripts/setup.sh test installs it. To lay a file out:
#   clang-format-14 -i FILE...
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
formatter=clang-format-14
command -v "$formatter" >/dev/null || { echo "check_format.sh: $formatter is missing (scripts/setup.sh test)" >&2; exit 1; }
cd "$top"
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.h.in')
[ ${#files[@]} -gt 0 ] || { echo "check_format.sh: no C++ files found under $top" >&2; exit 1; }
"$formatter" --dry-run --Werror "${files[@]}"
echo "${#files[@]} files laid out as .clang-format says"
