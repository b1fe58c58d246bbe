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
title='الموارد المائية فى مصر'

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

# --- what the programs and packages carry ------------------------------------------------------
pe_minimum() {  # exe, major, minor: the Windows version both version fields of the header name
  local h
  h=$(x86_64-w64-mingw32-objdump -p "$1")
  grep -qE "^MajorOSystemVersion\s+$2$" <<<"$h" && grep -qE "^MinorOSystemVersion\s+$3$" <<<"$h" &&
    grep -qE "^MajorSubsystemVersion\s+$2$" <<<"$h" && grep -qE "^MinorSubsystemVersion\s+$3$" <<<"$h"
}
is_32_bit() { x86_64-w64-mingw32-objdump -f "$1" | grep -q 'file format pei-i386'; }
no_exports() { ! x86_64-w64-mingw32-objdump -p "$1" | grep -q 'Export Address Table'; }
resources() {  # the icon, the manifest and the project's version
  local rc
  rc=$(x86_64-w64-mingw32-windres -i "$1" -O rc 2>/dev/null)
  grep -q 'RT_GROUP_ICON' <<<"$rc" && grep -q 'Type: 24' <<<"$rc" && grep -q 'VALUE "FileVersion", "1\.0\.0"' <<<"$rc"
}
no_build_paths() { ! strings -a "$1" | grep -qE "$PWD|$real_home|/tmp/"; }
signed() { osslsigncode verify -CAfile "$tmp/sign.pem" -in "$1" >/dev/null 2>&1; }
for exe in build-windows/authors/courseware/*.exe build-windows/win32/authors/courseware/*.exe; do
  name=${exe#build-windows/}
  if [ "${exe##*/}" = courseware.exe ]; then
    check "$name: the launcher, 32-bit, its headers Windows XP's" pe_minimum "$exe" 5 1
    check "$name: 32-bit in both widths' folders" is_32_bit "$exe"
  else
    check "$name: headers say Windows 7 SP1" pe_minimum "$exe" 6 1
  fi
  check "$name: exports nothing" no_exports "$exe"
  check "$name: icon, manifest, version 1.0.0" resources "$exe"
  check "$name: no path of the build machine" no_build_paths "$exe"
  check "$name: signature verifies" signed "$exe"
done
for package in build-windows/courseware-setup-{64,32}.exe build-windows/courseware-{64,32}.msi; do
  check "${package#build-windows/}: signature verifies" signed "$package"
done
pupils_only() { ! unzip -l "$1" | grep -qE 'courseware-(driver|check)\.exe'; }
check "portable zips: the pupils' folder, without the authors' tools" \
  pupils_only build-windows/courseware-windows-64.zip
in_zip() { unzip -l "$1" "${@:2}" >/dev/null 2>&1; }
check "authors' zip: the driver and the checker" in_zip build-windows/courseware-authors-32.zip \
  courseware/courseware-driver.exe courseware/courseware-check.exe
ls -l build-windows/courseware-setup-*.exe build-windows/courseware-*.msi build-windows/courseware-*.zip |
  awk '{printf "%s %.1f MB\n", $NF, $5 / 1048576}'

timeout 300 "$wine" wineboot -i >/dev/null 2>&1
timeout 120 "${wine%/*}/wineserver64" -w

# --- the driver: a pupil's short session --------------------------------------------------------
session='find 
state
find button_2
click button_2
advance 10
find questions
click questions/t1/widget/btwr
sounds
click titleLink/button_8
find 
click ext
state'
printf '%s\n' "$session" | timeout 120 "$wine" "$win/courseware-driver.exe" >"$tmp/windows.out" 2>&1
printf '%s\n' "$session" |
  ASAN_OPTIONS=detect_leaks=0 timeout 120 "$linux/courseware-driver" --os Windows >"$tmp/linux.out" 2>&1

answer() {  # line number, python expression over the answer j
  python3 - "$tmp/windows.out" "$1" "$2" <<'EOF'
import json, sys
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
n = int(sys.argv[2])
j = json.loads(lines[n - 1]) if len(lines) >= n else {}
sys.exit(0 if j.get("ok") and eval(sys.argv[3], {}, {"j": j}) else 1)
EOF
}
check "driver: home screen on frame 1, full screen" answer 1 'j["frame"] == 1'
check "driver: full screen asked for" answer 2 'j["fullScreen"] is True'
check "driver: the questions button is live" answer 3 'j["reachable"] is True'
check "driver: the questions button takes the press" answer 4 'j["hit"] == "button_2"'
check "driver: the questions section is on the stage" answer 6 'j["onStage"] is True'
check "driver: an answer plays its sound" answer 8 'j["playing"] == ["true1"] and j["log"][-1] == {"t": j["log"][-1]["t"], "event": "play", "sound": "true1"}'
check "driver: home again by the title back-link" answer 10 'j["frame"] == 1'
check "driver: the exit sends quit to the host on the system's own name" \
  answer 12 'j["hostCommands"] == ["quit"] and j["exited"] is False'
# Windows' standard output ends its lines with CR LF.
check "driver: every answer as the Linux build gives it" \
  cmp -s <(tr -d '\r' <"$tmp/windows.out") "$tmp/linux.out"
printf '%s\n' "$session" | timeout 120 "$wine32" "$win32/courseware-driver.exe" >"$tmp/windows32.out" 2>&1
check "32-bit driver: every answer as the Linux build gives it" \
  cmp -s <(tr -d '\r' <"$tmp/windows32.out") "$tmp/linux.out"

# --- the textbook's library over a school's line -------------------------------------------------
# A copy of the folder whose own pack is broken, so that only the download or the kept copy opens
# the book, and a server on 127.0.0.1 sending at 300 KB/s (about 15 s for the pack).
cp -al "$win" "$tmp/app" && rm "$tmp/app/book-fonts.pack" && echo broken >"$tmp/app/book-fonts.pack"
python3 - "$win/book-fonts.pack" "$tmp/port" "$tmp/served" <<'EOF' &
import http.server, sys, time
pack = open(sys.argv[1], "rb").read()
class Slow(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(sys.argv[3], "a") as log:
            log.write(self.path + "\n")
        self.send_response(200)
        self.send_header("Content-Length", str(len(pack)))
        self.end_headers()
        for i in range(0, len(pack), 30 * 1024):
            self.wfile.write(pack[i:i + 30 * 1024])
            time.sleep(0.1)
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(("127.0.0.1", 0), Slow)
open(sys.argv[2], "w").write(str(server.server_address[1]))
server.serve_forever()
EOF
server_pid=$!
pids+=($server_pid)
for _ in $(seq 50); do [ -s "$tmp/port" ] && break; sleep 0.1; done
book() {  # the textbook movie in the driver: the start-up's frame once the library is in or 60 s
  printf 'wait 60000\nfind \n' |
    timeout 120 "$wine" "$tmp/app/courseware-driver.exe" --movie book_u2_all.movie \
      --setting "libraryAddress=http://127.0.0.1:$(cat "$tmp/port")/book-fonts.pack" \
      --cache-dir 'C:\courseware cache' 2>/dev/null | tail -n1 | tr -d '\r'
}
on_frame_2() { python3 -c 'import json, sys; sys.exit(0 if json.loads(sys.argv[1]).get("frame") == 2 else 1)' "$1"; }
kept="$WINEPREFIX/drive_c/courseware cache/$(sha256sum "$win/book-fonts.pack" | cut -c1-64)"
started=$(date +%s)
first=$(book)
echo "the pack at 300 KB/s: $(($(date +%s) - started)) s"
check "download: the pack arrives over a 300 KB/s line and opens the book" on_frame_2 "$first"
check "download: the accepted copy kept in the cache folder" cmp -s "$kept" "$win/book-fonts.pack"
kill "$server_pid" 2>/dev/null
wait "$server_pid" 2>/dev/null
second=$(book)
check "download: the next run opens the book from the kept copy, the server gone" on_frame_2 "$second"
check "download: the server was asked once" test "$(wc -l <"$tmp/served")" -eq 1

# --- the authoring mode: a save in a subfolder taken in by the driver ----------------------------
cp -r "$win" "$tmp/watched"
# Saved again every two seconds, so that one save falls after the driver has started watching.
( for i in $(seq 15); do
    sleep 2
    sed -i "s/\"نهر النيل[^\"]*\"/\"نهر النيل $i\"/" "$tmp/watched/unit/summary.xml"
  done ) &
saver=$!
watched=$(timeout 60 "$wine" winepath -w "$tmp/watched" 2>/dev/null)
printf 'click button_1\nadvance 2\nreload 30000\nfind summary/lessonTitle\n' |
  timeout 120 "$wine" "$win/courseware-driver.exe" --app-dir "$watched" --watch >"$tmp/watch.out" 2>&1
kill "$saver" 2>/dev/null
watch_shown() {
  python3 - "$tmp/watch.out" <<'EOF'
import json, re, sys
lines = [json.loads(l) for l in open(sys.argv[1], encoding="utf-8").read().splitlines()]
ok = len(lines) == 4 and lines[2].get("taken") is True
sys.exit(0 if ok and re.fullmatch('"نهر النيل [0-9]+"', lines[3].get("text", "")) else 1)
EOF
}
check "driver --watch: an edited summary text is shown on the same screen" watch_shown

# --- the real application on a screen ----------------------------------------------------------
display=
for n in $(seq 90 199); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { display=:$n; break; }
done
export DISPLAY=$display
Xvfb "$DISPLAY" -screen 0 1600x900x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${DISPLAY#:}" ] && break; sleep 0.1; done
matchbox-window-manager -use_titlebar no >/dev/null 2>&1 &
wm_pid=$!
pids+=($wm_pid)
sleep 1
xdotool mousemove 1599 899

shot() { import -window root "$1" 2>/dev/null; }
# The snapshot tests' tolerance: mean difference per channel at most 0.6, and at most 0.15% of
# pixels off by more than 48 in some channel.
alike() {
  local mean stray
  mean=$(convert "$1" "$2" -compose difference -composite -alpha off -format '%[fx:mean*255]' info: 2>/dev/null)
  stray=$(convert "$1" "$2" -compose difference -composite -alpha off -separate \
    -evaluate-sequence max -threshold 19.02% -format '%[fx:mean]' info: 2>/dev/null)
  [ -n "$mean" ] && [ -n "$stray" ] && python3 -c "import sys; sys.exit(0 if $mean <= 0.6 and $stray <= 0.0015 else 1)"
}
window_of() {  # pattern[, what it matches: --name or --class]; the first visible window matching
  for _ in $(seq 120); do
    w=$(xdotool search --onlyvisible "${2:---name}" "$1" 2>/dev/null | head -n1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.5
  done
  return 1
}
same_pixels() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]; }
drawn() { [ "$(convert "$1" -format %k info: 2>/dev/null || echo 0)" -gt 16 ]; }
settled() {  # file; a drawn screenshot once two in a row agree
  shot "$tmp/prev.png"
  for _ in $(seq 60); do
    sleep 0.5
    shot "$1"
    drawn "$1" && same_pixels "$1" "$tmp/prev.png" && return 0
    cp "$1" "$tmp/prev.png"
  done
  return 1
}
draws_home() {  # screenshot file; the home screen as the Linux build draws it
  for _ in $(seq 120); do
    shot "$1" && alike "$1" "$tmp/linux.png" && return 0
    sleep 0.5
  done
  return 1
}
# The exit button: stage (114, 40) on a 1600x900 screen, scale 1.125 with bars of 80 each side.
press_exit() { xdotool mousemove 208 45 click 1; }
ends() {  # pid
  for _ in $(seq 60); do kill -0 "$1" 2>/dev/null || break; sleep 0.5; done
  ! kill -0 "$1" 2>/dev/null && wait "$1"
}

SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "$linux/courseware" >/dev/null 2>&1 &
linux_pid=$!
pids+=($linux_pid)
# SDL on X11 names the window in a way xdotool's search does not match; its class is the name.
linux_home() {
  local w
  w=$(window_of courseware --class) && [ "$(xdotool getwindowname "$w")" = "$title" ] &&
    settled "$tmp/linux.png"
}
check "the Linux build draws its home screen, titled with the unit's name (the reference)" linux_home
kill "$linux_pid" 2>/dev/null
wait "$linux_pid" 2>/dev/null
sleep 1

"$wine" "$win/courseware.exe" >"$tmp/courseware.log" 2>&1 &
app_pid=$!
pids+=($app_pid)
window=$(window_of "^$title\$")
full_screen() { xdotool getwindowgeometry "$window" 2>/dev/null | grep -q 'Geometry: 1600x900'; }
check "courseware.exe opens its window, titled with the unit's name" test -n "$window"
check "courseware.exe fills the screen" full_screen
check "courseware.exe draws the home screen as the Linux build does" draws_home build-windows/wine-home.png
cp "$tmp/linux.png" build-windows/linux-home.png 2>/dev/null

# A second start hands over to the first and ends.
timeout 60 "$wine" "$win/courseware.exe" >/dev/null 2>&1
second_status=$?
one_window() { [ "$(xdotool search --name "^$title\$" 2>/dev/null | wc -l)" -eq 1 ]; }
check "a second start ends by itself, leaving one window" test "$second_status" -eq 0 -a -n "$(one_window && echo y)"
check "the first stays on the screen, in front" window_of "^$title\$"
# Minimised, as a pupil leaves it for another program: matchbox cannot minimise, so openbox
# manages the screen meanwhile.
window_manager() {
  kill "$wm_pid" 2>/dev/null
  wait "$wm_pid" 2>/dev/null
  "$@" >/dev/null 2>&1 &
  wm_pid=$!
  pids+=($wm_pid)
  sleep 1
}
window_manager openbox
minimised() { xprop -id "$window" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
in_front() {  # the unit's window shown, full screen, active and above every other
  xprop -id "$window" WM_STATE 2>/dev/null | grep -q 'window state: Normal' && full_screen &&
    [ "$(($(xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}')))" = "$window" ] &&
    [ "$(($(xprop -root _NET_CLIENT_LIST_STACKING | awk '{print $NF}')))" = "$window" ]
}
xdotool windowminimize "$window"
for _ in $(seq 20); do minimised && break; sleep 0.5; done
check "the first window minimised (the check's own condition)" minimised
timeout 60 "$wine" "$win/courseware.exe" >/dev/null 2>&1
second_status=$?
brought_back() {
  for _ in $(seq 20); do in_front && break; sleep 0.5; done
  test "$second_status" -eq 0 && in_front && draws_home build-windows/wine-restored.png
}
check "a second start brings the minimised first back, full screen and in front" brought_back
window_manager matchbox-window-manager -use_titlebar no
press_exit
check "courseware.exe ends when its exit is pressed" ends "$app_pid"
sleep 1

"$wine32" "$win32/courseware.exe" >/dev/null 2>&1 &
app_pid=$!
pids+=($app_pid)
check "32-bit courseware.exe draws the home screen as the Linux build does" \
  draws_home build-windows/wine32-home.png
press_exit
check "32-bit courseware.exe ends when its exit is pressed" ends "$app_pid"

# --- the installers and the MSI ------------------------------------------------------------------
users=$WINEPREFIX/drive_c/users/$(id -un)
public=$WINEPREFIX/drive_c/users/Public
common_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
uninstall_key='Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\courseware'
settle() { timeout 120 "${wine%/*}/wineserver64" -w; }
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
# --- a Windows older than 7 SP1 -------------------------------------------------------------------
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

# The MSI: installed and removed silently, as a management tool would, on Windows 10. Wine's msiexec
# puts the shortcuts in the user's folders even for all users.
msi_shortcuts() { shortcuts "$users" "$HOME" "$public" "$common_menu"; }
msi_entry() {  # registry file: an uninstall entry of Velnora's named with the unit's Arabic name
  python3 - "$1" "$title" <<'EOF'
import re, sys
text = open(sys.argv[1], encoding="utf-8", errors="replace").read()
# Wine writes characters beyond ASCII as \x and their code in hexadecimal.
name = '"DisplayName"="%s"' % re.sub(".", lambda c: c[0] if ord(c[0]) < 128 else "\\x%x" % ord(c[0]), sys.argv[2])
for key in text.split("\n\n"):
    lines = key.split("\n")
    if '"Publisher"="Velnora"' in lines and '"DisplayVersion"="1.0.0"' in lines and name in lines:
        sys.exit(0)
sys.exit(1)
EOF
}
for bits in 64 32; do
  folder="$WINEPREFIX/drive_c/Program Files/courseware"
  [ "$bits" = 32 ] && folder="$WINEPREFIX/drive_c/Program Files (x86)/courseware"
  timeout 300 "$wine" msiexec /i "build-windows/courseware-$bits.msi" /qn
  settle
  check "MSI $bits: the unit in Program Files, without the authors' tools" \
    test -f "$folder/courseware.exe" -a -f "$folder/fonts/fontmap.xml" -a ! -e "$folder/courseware-check.exe"
  check "MSI $bits: a Start-menu entry and a desktop shortcut, named in Arabic" test "$(msi_shortcuts)" -eq 2
  check "MSI $bits: in the programs list, named in Arabic" msi_entry "$WINEPREFIX/system.reg"
  timeout 300 "$wine" msiexec /x "build-windows/courseware-$bits.msi" /qn
  settle
  msi_removed() {
    [ ! -e "$folder" ] && [ "$(msi_shortcuts)" -eq 0 ] &&
      ! msi_entry "$WINEPREFIX/system.reg"
  }
  check "MSI $bits: removed cleanly" msi_removed
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
