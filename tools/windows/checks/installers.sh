# The installer's two modes on Windows 7 SP1 and the 32-bit one on 10: where each puts files,
# shortcuts and its entry, and what its uninstaller leaves.
uninstall_key='Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\courseware'
shortcuts() { find "$@" -name "$title.lnk" 2>/dev/null | wc -l; }
entry() {  # registry file, key: the values of the key, or nothing
  python3 - "$1" "$2" <<'EOF'
import sys
key = "[" + sys.argv[2] + "]"
lines = open(sys.argv[1], encoding="utf-8", errors="replace").read().split("\n")
for i, line in enumerate(lines):
    if line.split("] ")[0] + "]" == key or line == key:
        for value in lines[i + 1:]:
            if not value.strip():
                break
            print(value)
EOF
}
full_entry() {  # registry file, key: publisher, icon, size and the project's version
  local values
  values=$(entry "$1" "$2")
  grep -qx '"Publisher"="Velnora"' <<<"$values" && grep -qx '"DisplayVersion"="1.0.0"' <<<"$values" &&
    grep -q '^"DisplayIcon"=".*courseware.exe,0"' <<<"$values" &&
    grep -q '^"EstimatedSize"=dword:0000[1-9a-f]' <<<"$values"
}
no_entry() { [ -z "$(entry "$1" "$2")" ]; }
runs_installed() {  # folder, screenshot: the installed copy draws the home screen and exits
  "$wine" "$1/courseware.exe" >/dev/null 2>&1 &
  local pid=$!
  pids+=($pid)
  draws_home "$2" && press_exit && ends "$pid"
}
# One installer mode: where it puts files, shortcuts and its entry, before and after.
install_mode() {  # label, installer, switch, folder, registry file, key, shortcut folders...
  local label=$1 setup=$2 switch=$3 folder=$4 reg=$5 key=$6
  shift 6
  check "$label: no entry before" no_entry "$reg" "$key"
  timeout 300 "$wine" "$setup" /S "$switch"
  settle
  check "$label: the unit in $(basename "$(dirname "$folder")")/courseware, without the authors' tools" \
    test -f "$folder/courseware.exe" -a -f "$folder/unit.movie" -a -f "$folder/uninstall.exe" \
    -a ! -e "$folder/courseware-driver.exe"
  check "$label: a Start-menu entry and a desktop shortcut" test "$(shortcuts "$@")" -eq 2
  check "$label: the programs list's entry with publisher, icon, size and version" full_entry "$reg" "$key"
  check "$label: the installed copy signed" signed "$folder/uninstall.exe"
  [ -n "${screenshot:-}" ] && check "$label: the installed copy runs" runs_installed "$folder" "$screenshot"
  [ -f "$folder/uninstall.exe" ] || return
  echo "$label: installed folder $(du -sh "$folder" | cut -f1)"
  touch "$folder/pupil-notes.txt"  # not the installer's: must survive the uninstall
  timeout 300 "$wine" "$folder/uninstall.exe" /S
  settle
  removed() {
    [ "$(shortcuts "$@")" -eq 0 ] && [ -f "$folder/pupil-notes.txt" ] &&
      [ "$(find "$folder" -mindepth 1 | wc -l)" -eq 1 ] && no_entry "$reg" "$key"
  }
  check "$label: the uninstaller removes what it installed and only that" removed "$@"
  rm -rf "$folder"
}
# The installer's first page, where the mode is chosen, kept as a screenshot.
"$wine" build-windows/courseware-setup-64.exe >/dev/null 2>&1 &
setup_pid=$!
pids+=($setup_pid)
setup_page() { window_of "^$title" >/dev/null && sleep 2 && shot build-windows/installer-first-page.png; }
check "installer: its first page opens, titled with the unit's name" setup_page
kill "$setup_pid" 2>/dev/null
wait "$setup_pid" 2>/dev/null
"${wine%/*}/wineserver64" -k 2>/dev/null
settle
# On Windows 7 SP1, then 10.
screenshot=build-windows/installed-current-user.png install_mode "installer, current user" \
  build-windows/courseware-setup-64.exe /CURRENTUSER "$users/AppData/Local/Programs/courseware" \
  "$WINEPREFIX/user.reg" "$uninstall_key" "$users" "$HOME"
screenshot=build-windows/installed-all-users.png install_mode "installer, all users" \
  build-windows/courseware-setup-64.exe /ALLUSERS "$WINEPREFIX/drive_c/Program Files/courseware" \
  "$WINEPREFIX/system.reg" "$uninstall_key" "$public" "$common_menu"
windows_version win10
screenshot= install_mode "32-bit installer, all users, Windows 10" \
  build-windows/courseware-setup-32.exe /ALLUSERS "$WINEPREFIX/drive_c/Program Files (x86)/courseware" \
  "$WINEPREFIX/system.reg" 'Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\courseware' \
  "$public" "$common_menu"

