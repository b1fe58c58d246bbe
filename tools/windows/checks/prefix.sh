# The Wine prefix of the run, kept with HOME inside the run's folder, the processes to end at the
# end, and the Windows version the prefix reports.
# Wine links its Desktop and Start menu to folders under HOME: keep them inside this run.
mkdir -p "$tmp/home"
real_home=$HOME
export HOME=$tmp/home
export WINEPREFIX=$tmp/wine WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  "${wine%/*}/wineserver64" -k 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

users=$WINEPREFIX/drive_c/users/$(id -un)
public=$WINEPREFIX/drive_c/users/Public
common_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
settle() { timeout 120 "${wine%/*}/wineserver64" -w; }
# Wine reports the version its prefix is set to; Windows 7 before SP1 is its Windows 7 without the
# service pack.
windows_version() {  # win10, win7, vista, winxp64, or win7-rtm
  "$wine" winecfg -v "${1%-rtm}"
  if [ "$1" = win7-rtm ]; then
    "$wine" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion' /v CSDVersion /d "" /f
    "$wine" reg add 'HKLM\System\CurrentControlSet\Control\Windows' /v CSDVersion /t REG_DWORD /d 0 /f
  fi
  settle
} >/dev/null 2>&1
