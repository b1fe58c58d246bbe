#!/bin/sh
# Writes the fuzz seeds: bundles (see bundle_files.h) made from the unit's content.
# usage: make_seeds.sh SOURCE_DIR OUT_DIR
set -eu
src=$1
out=$2
mkdir -p "$out"
assets="$src/assets"

# The sounds a movie names, as empty files: the reader only asks that they exist.
sounds() {
  grep -ho 'file="sounds/[^"]*"' "$@" | sed 's/^file="//; s/"$//' | sort -u |
    while read -r f; do printf '\n--- %s\n' "$f"; done
}

# The whole unit: its movie, every part it includes, and its sounds.
{
  cat "$assets/unit.movie"
  for part in "$assets"/unit/*.xml; do
    printf '\n--- unit/%s\n' "$(basename "$part")"
    cat "$part"
  done
  sounds "$assets/unit.movie" "$assets"/unit/*.xml
} >"$out/unit"

# Each part alone under a small movie, so that a mutation of one part starts from it.
for part in "$assets"/unit/*.xml; do
  name=$(basename "$part" .xml)
  {
    printf '<movie width="1280" height="800" fps="24" root="UnitMain">\n'
    printf '  <include file="unit/%s.xml"/>\n</movie>' "$name"
    printf '\n--- unit/%s.xml\n' "$name"
    cat "$part"
    sounds "$part"
  } >"$out/part-$name"
done
