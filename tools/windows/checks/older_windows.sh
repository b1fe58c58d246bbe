# A Windows older than 7 SP1, and a 32-bit one: the launcher and the installers refuse and say why.
says_why() {  # screenshot or "", then the command: a message titled with the unit's name, which
  # once read ends the program with a failure, nothing started
  local picture=$1 pid box
  shift
  "$@" >/dev/null 2>&1 &
  pid=$!
  pids+=($pid)
  box=$(window_of "^$title") || return 1
  sleep 1
  [ -n "$picture" ] && shot "$picture"
  xdotool windowfocus "$box" key Return
  for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    return 1
  fi
  ! wait "$pid" && [ "$(xdotool search --onlyvisible --name "^$title" 2>/dev/null | wc -l)" -eq 0 ]
}
nothing_installed() {
  [ ! -e "$users/AppData/Local/Programs/courseware" ] && [ ! -e "$WINEPREFIX/drive_c/Program Files/courseware" ] &&
    ! grep -q '"Publisher"="Velnora"' "$WINEPREFIX/user.reg" "$WINEPREFIX/system.reg"
}
refuses() {  # the command, silent: ends with a failure, installing nothing
  timeout 120 "$wine" "$@" >/dev/null 2>&1
  local status=$?
  settle
  [ "$status" -ne 0 ] && nothing_installed
}
for version in "win7-rtm Windows 7 before SP1" "vista Windows Vista" "winxp64 Windows XP x64"; do
  name=${version#* }
  windows_version "${version%% *}"
  picture=
  [ "${version%% *}" = win7-rtm ] && picture=build-windows/launcher-older-windows.png
  check "$name: the portable courseware.exe says why and starts nothing" \
    says_why "$picture" "$wine" build-windows/pupils/courseware/courseware.exe
  check "$name: the installer, silent, refuses" refuses build-windows/courseware-setup-64.exe /S /CURRENTUSER
  check "$name: the MSI refuses" refuses msiexec /i build-windows/courseware-64.msi /qn
done
windows_version win7-rtm
check "Windows 7 before SP1: the installer says why" \
  says_why build-windows/installer-older-windows.png "$wine" build-windows/courseware-setup-64.exe
windows_version win7
# On 32-bit Windows (a prefix of its own), the 64-bit folder's launcher says to take the other.
in_32_bit_windows() { env WINEPREFIX="$tmp/wine-32" WINEARCH=win32 "$@"; }
in_32_bit_windows timeout 300 "$wine32" wineboot -i >/dev/null 2>&1
check "32-bit Windows: the 64-bit folder's courseware.exe says why" \
  says_why build-windows/launcher-32-bit-windows.png in_32_bit_windows "$wine32" "$win/courseware.exe"
in_32_bit_windows "${wine%/*}/wineserver" -k 2>/dev/null

