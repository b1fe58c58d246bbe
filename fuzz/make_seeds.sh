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

# Movies inside movies: a movie that loads itself, one that loads the textbook, and the textbook
# as its own page (the fuzz target's LoadsMovie and ShowsPage stand in for the hosts).
{
  printf '<movie width="800" height="600" fps="24" root="Self">\n'
  printf '  <clip name="Self" frames="2" class="LoadsMovie"><setting name="movie" value="unit.movie"/>\n'
  printf '    <shape><rect x="0" y="0" w="10" h="10"/></shape></clip>\n</movie>'
} >"$out/nested-self"
{
  printf '<movie width="1280" height="800" fps="24" root="Host">\n'
  printf '  <clip name="Host" class="LoadsMovie"><setting name="movie" value="book_u2_all.movie"/></clip>\n'
  printf '  <clip name="Pages" class="ShowsPage"><setting name="page" value="u2all/1.movie"/></clip>\n</movie>'
  printf '\n--- book_u2_all.movie\n'
  sed 's/root="BookStartup"/root="Pages"/' "$assets/book_u2_all.movie" | sed 's#</movie>#<clip name="Pages" class="ShowsPage"><setting name="page" value="u2all/1.movie"/></clip></movie>#'
  printf '\n--- book/main.xml\n'
  cat "$assets/book/main.xml"
  printf '\n--- u2all/1.movie\n'
  cat "$assets/book_u2_all.movie"
  printf '\n--- u2all/book/main.xml\n'
  cat "$assets/book/main.xml"
  printf '\n--- missing.movie\n'
  cat "$assets/book/missing_page.movie"
} >"$out/nested-book"
