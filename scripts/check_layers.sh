#!/usr/bin/env bash
# Fails when a file under src/ includes a header of a layer below its own in src/layers.txt, of
# another folder on its own line, of a folder its line says it includes nothing of, or of
# platform/ (which only main.cpp may include). An include of a qvl header is checked whether it
# is written "folder/file.h" or <folder/file.h>; one that climbs out of its folder ("../") is
# refused, since it names no layer. Prints each such include as FILE:LINE: the include, and why.
set -euo pipefail
src=$(cd "${1:-$(dirname "$0")/../src}" && pwd)

declare -A rank
declare -A shuns  # folder -> the folders it includes nothing of, space-separated
n=0
while IFS= read -r line; do
  if [[ $line =~ ^([a-z_]+)\ includes\ nothing\ of:(.*)$ ]]; then
    shuns[${BASH_REMATCH[1]}]=" ${BASH_REMATCH[2]} "
    continue
  fi
  [[ $line =~ ^[a-z]+:(.*)$ ]] || continue
  n=$((n + 1))
  for folder in ${BASH_REMATCH[1]}; do rank[$folder]=$n; done
done <"$src/layers.txt"

bad=0
while IFS= read -r -d '' file; do
  rel=${file#"$src"/}
  from=${rel%%/*}
  [[ $rel == */* ]] || from=""  # main.cpp and other files at the top of src/
  if [[ -n $from && -z ${rank[$from]:-} ]]; then
    echo "$rel: folder $from is missing from src/layers.txt"
    bad=1
    continue
  fi
  while IFS=: read -r number include; do
    where="$rel:$number: $include"
    if [[ $include =~ \#[[:space:]]*include[[:space:]]*[\"\<]\.\./ ]]; then
      echo "$where: a qvl header is included by its folder, not by a path out of this one"
      bad=1
      continue
    fi
    [[ $include =~ \#[[:space:]]*include[[:space:]]*[\"\<]([a-z_]+)/ ]] || continue
    to=${BASH_REMATCH[1]}
    [[ $to == "$from" ]] && continue
    if [[ -z ${rank[$to]:-} ]]; then
      [[ -e $src/$to ]] || continue  # generated headers live beside the build; <sys/...> is no folder of ours
      echo "$where: folder $to is missing from src/layers.txt"
      bad=1
    elif [[ $to == platform && -n $from ]]; then
      echo "$where: only main.cpp includes the platform implementations"
      bad=1
    elif [[ -n $from && ${shuns[$from]:-} == *" $to "* ]]; then
      echo "$where: $from includes nothing of $to"
      bad=1
    elif [[ -n $from && ${rank[$to]} -ge ${rank[$from]} ]]; then
      if [[ ${rank[$to]} -eq ${rank[$from]} ]]; then
        echo "$where: $from and $to are on one layer and must not include each other"
      else
        echo "$where: $to is a layer above $from"
      fi
      bad=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$file" || true)
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.h.in' \) -print0)

if [[ $bad -ne 0 ]]; then
  echo "layer check failed: see src/layers.txt for the order"
  exit 1
fi
echo "layer check: every include in src/ points down"
