#!/bin/sh
# Synthesises the two feedback sounds into OUTDIR: true1.wav (a rising chime) and wrong.wav (a soft
# low two-note buzz), 44.1 kHz 16-bit mono. No dither and repeatable mode, so every run writes the
# same bytes.
set -eu

if [ $# -ne 1 ]; then
  echo "usage: make_sounds.sh OUTDIR" >&2
  exit 2
fi
if ! command -v sox >/dev/null 2>&1; then
  echo "make_sounds.sh: sox is not installed (Debian package: sox)" >&2
  exit 1
fi

out=$1
mkdir -p "$out"
sox="sox -D -R -V2"
synth="$sox -n -r 44100 -c 1 -p synth"

# One sine partial of a bell, struck and then dying away: frequency, level, length, decay, start (s).
partial() {
  echo "|$synth $3 sine $1 vol $2 fade l 0.004 $3 $4 pad $5"
}

# One low note: a square wave with its edges filtered off; frequency, length (s).
buzz() {
  echo "|$synth $2 square $1 lowpass 700 lowpass 1400 fade q 0.012 $2 0.09"
}

# Written beside the target and renamed, so a failed run leaves no half file behind.
tmp="$out/.make_sounds.$$.wav"
trap 'rm -f "$tmp"' EXIT

# C6, E6, G6 in quick succession, each with a quieter octave that dies sooner.
$sox -m \
  "$(partial 1046.5 1 0.45 0.44 0)" "$(partial 2093 0.3 0.25 0.24 0)" \
  "$(partial 1318.5 1 0.45 0.44 0.07)" "$(partial 2637 0.3 0.25 0.24 0.07)" \
  "$(partial 1568 1 0.45 0.44 0.14)" "$(partial 3136 0.3 0.25 0.24 0.14)" \
  -b 16 "$tmp" gain -n -3
mv "$tmp" "$out/true1.wav"

# G3 falling to D3, with a short breath between; quieter than the chime, as low square tones
# carry more energy for their peak.
$sox "$(buzz 196 0.22)" "|$synth 0.03 sine 0 vol 0" "$(buzz 147 0.25)" -b 16 "$tmp" gain -n -9
mv "$tmp" "$out/wrong.wav"
