#!/usr/bin/env bash
# Prints the unit's title, as its movie gives it (the windowTitle setting of assets/unit/shell.xml):
# the one source of the name the window, the launcher, the installers and the signatures show.
set -euo pipefail
shell=$(dirname "$0")/../../assets/unit/shell.xml
title=$(sed -n 's/.*<setting name="windowTitle" value="\([^"]*\)".*/\1/p' "$shell")
[ -n "$title" ] || { echo "unit_title.sh: $shell has no windowTitle setting" >&2; exit 1; }
printf '%s\n' "$title"
