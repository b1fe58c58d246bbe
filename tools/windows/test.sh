#!/usr/bin/env bash
# The Windows build, checked under Wine: the programs carry their icon, version, signature and the
# Windows 7 SP1 minimum (the launcher, Windows XP's) and export nothing; the driver of both widths
# answers a pupil's short session; the textbook's library arrives over a slow local line and is
# taken from the kept copy on the next run; the real application of both widths opens full screen
# on Xvfb and draws the home screen as the Linux build does, a second start brings the first back,
# minimised or not, its exit ends it; on a Windows older than 7 SP1 (Wine made to report one) the
# launcher and both installers refuse with their message; both install modes and the MSI install
# and remove cleanly on 7 SP1 and 10. Run after ./test.sh (it compares with the Linux build in
# build-test/). Ends with "N passed, N failed".
# Each part lives in checks/, one job a file, sourced here in the order they run: they share this
# shell's variables, check() and the prefix.
set -uo pipefail
cd "$(dirname "$0")/../.."

tmp=$(mktemp -d)
# Signed as a school would sign, with a certificate made for this run only.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=courseware test signing" \
  -addext "extendedKeyUsage=codeSigning" -keyout "$tmp/sign.key" -out "$tmp/sign.pem" 2>/dev/null
export COURSEWARE_SIGN_CERT=$tmp/sign.pem COURSEWARE_SIGN_KEY=$tmp/sign.key
tools/windows/build.sh || { echo "0 passed, 1 failed"; rm -rf "$tmp"; exit 1; }
linux=build-test/dist
win=build-windows/dist
win32=build-windows/win32/dist
wine=/usr/lib/wine/wine64
wine32=/usr/lib/wine/wine
title=$(tools/windows/unit_title.sh)
checks=tools/windows/checks
source "$checks/prefix.sh"

passed=0
failed=0
check() {  # name, then the command that decides
  local name=$1
  shift
  if "$@"; then
    echo "PASS  $name"
    passed=$((passed + 1))
  else
    echo "FAIL  $name"
    failed=$((failed + 1))
  fi
}
signed() { osslsigncode verify -CAfile "$tmp/sign.pem" -in "$1" >/dev/null 2>&1; }

source "$checks/programs.sh"

timeout 300 "$wine" wineboot -i >/dev/null 2>&1
timeout 120 "${wine%/*}/wineserver64" -w

source "$checks/driver.sh"
source "$checks/download.sh"
source "$checks/watch.sh"
source "$checks/screen.sh"
source "$checks/application.sh"
source "$checks/older_windows.sh"
source "$checks/installers.sh"
source "$checks/msi.sh"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
