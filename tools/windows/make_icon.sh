#!/bin/sh
# Draws the programs' icon, a drop of Nile water on the unit's paper colour, into OUT (.ico with the
# sizes Windows shows: lists, the taskbar, the desktop, large tiles). Usage: make_icon.sh OUT
set -eu
out=$1
big=$out.256.png
convert -size 256x256 xc:none \
  -fill '#fbf8f1' -stroke '#35506b' -strokewidth 8 -draw 'roundrectangle 8,8 247,247 44,44' \
  -stroke none -fill '#4f7fa8' -draw 'path "M 128,36 C 150,84 196,124 196,164 A 68,68 0 0 1 60,164 C 60,124 106,84 128,36 Z"' \
  -fill '#fbf8f1' -draw 'path "M 92,168 A 38,38 0 0 0 118,202 L 114,212 A 48,48 0 0 1 82,170 Z"' \
  "$big"
convert "$big" -depth 8 -define icon:auto-resize=256,64,48,32,24,16 "$out"
rm -f "$big"
