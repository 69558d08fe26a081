#!/usr/bin/env bash
# The layer check refuses what src/layers.txt forbids: run over a copy of src/layers.txt and a
# few planted files, it must name each bad include and fail, and pass the good ones.
# Usage: tests/layer_check_test.sh SOURCE_DIR
set -euo pipefail
top=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/src
cp "$top/src/layers.txt" "$work/layers.txt"
mkdir -p "$tree"
cp "$work/layers.txt" "$tree/layers.txt"

plant() {  # plant FILE LINE...: a file of the planted tree holding the given lines
  mkdir -p "$(dirname "$tree/$1")"
  local file=$1
  shift
  printf '%s\n' "$@" >"$tree/$file"
}
for folder in $(sed -n 's/^[a-z]*: //p' "$tree/layers.txt"); do mkdir -p "$tree/$folder"; done

failures=0
expect() {  # expect STATUS MESSAGE: the check ends with STATUS and, when failing, says MESSAGE
  local status=0 out
  out=$(bash "$top/scripts/check_layers.sh" "$tree" 2>&1) || status=$?
  if [[ $1 -eq 0 && $status -ne 0 ]] || [[ $1 -ne 0 && ( $status -eq 0 || $out != *"$2"* ) ]]; then
    echo "FAILED: expected status $1 with \"$2\", got $status:"
    echo "$out" | sed 's/^/  | /'
    failures=$((failures + 1))
  fi
}

plant ui/menu.h '#include "console/console.h"' '#include <string>' '#include <sys/types.h>'
plant session/session.h '#include "ui/menu.h"' '#include "catalog/catalog.h"'
expect 0 ""

plant ui/bad.h '#include "session/session.h"'
expect 1 'ui/bad.h:1: #include "session/session.h": session is a layer above ui'
plant ui/bad.h '#include "catalog/catalog.h"'
expect 1 'ui/bad.h:1: #include "catalog/catalog.h": ui includes nothing of catalog'
plant ui/bad.h '#include <catalog/catalog.h>'
expect 1 'ui includes nothing of catalog'
plant ui/bad.h '#  include "../session/session.h"'
expect 1 'a qvl header is included by its folder'
plant ui/bad.h '#include "platform/posix_system.h"'
expect 1 'only main.cpp includes the platform implementations'
plant ui/bad.h '#include "console/console.h"'
plant catalog/bad.h '#include "console/console.h"'
expect 1 'catalog and console are on one layer'
rm "$tree/catalog/bad.h"
expect 0 ""

if [[ $failures -ne 0 ]]; then exit 1; fi
echo "layer check refusals: all as expected"
