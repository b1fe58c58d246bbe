#!/usr/bin/env bash
# The Windows build, checked under Wine: the driver answers a pupil's short session, the real
# application opens full screen on Xvfb and draws the home screen as the Linux build does, its exit
# ends it, and the installer installs and uninstalls. Run after ./test.sh (it compares with the
# Linux build in build-test/). Ends with "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/../.."

tools/windows/build.sh || { echo "0 passed, 1 failed"; exit 1; }
linux=build-test/dist
win=build-windows/dist
wine=/usr/lib/wine/wine64

tmp=$(mktemp -d)
# Wine links its Desktop and Start menu to folders under HOME: keep them inside this run.
mkdir -p "$tmp/home"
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
pids+=($!)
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
window_of() {  # pattern; the first visible window whose name matches
  for _ in $(seq 120); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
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

SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "$linux/courseware" >/dev/null 2>&1 &
linux_pid=$!
pids+=($linux_pid)
linux_home() { window_of '^courseware$' >/dev/null && settled "$tmp/linux.png"; }
check "the Linux build draws its home screen (the reference)" linux_home
kill "$linux_pid" 2>/dev/null
wait "$linux_pid" 2>/dev/null
sleep 1

"$wine" "$win/courseware.exe" >"$tmp/courseware.log" 2>&1 &
app_pid=$!
pids+=($app_pid)
window=$(window_of '^courseware$')
full_screen() { xdotool getwindowgeometry "$window" 2>/dev/null | grep -q 'Geometry: 1600x900'; }
check "courseware.exe opens its window" test -n "$window"
check "courseware.exe fills the screen" full_screen
draws_home() {
  for _ in $(seq 120); do
    shot build-windows/wine-home.png && alike build-windows/wine-home.png "$tmp/linux.png" && return 0
    sleep 0.5
  done
  return 1
}
check "courseware.exe draws the home screen as the Linux build does" draws_home
cp "$tmp/linux.png" build-windows/linux-home.png 2>/dev/null

# The exit button: stage (114, 40) on a 1600x900 screen, scale 1.125 with bars of 80 each side.
xdotool mousemove 208 45 click 1
ends() {
  for _ in $(seq 60); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.5; done
  ! kill -0 "$app_pid" 2>/dev/null && wait "$app_pid"
}
check "courseware.exe ends when its exit is pressed" ends

# --- the installer -------------------------------------------------------------------------------
users=$WINEPREFIX/drive_c/users/$(id -un)
installed=$users/AppData/Local/Programs/courseware
timeout 300 "$wine" build-windows/courseware-setup.exe /S
timeout 120 "${wine%/*}/wineserver64" -w
shortcuts() { find "$users" "$HOME" -name 'الموارد المائية فى مصر.lnk' | wc -l; }
check "installer: the application in the user's programs folder" \
  test -f "$installed/courseware.exe" -a -f "$installed/unit.movie" -a -f "$installed/uninstall.exe"
check "installer: a Start-menu entry and a desktop shortcut" test "$(shortcuts)" -eq 2
if [ -f "$installed/uninstall.exe" ]; then
  echo "installed folder: $(du -sh "$installed" | cut -f1)"
  touch "$installed/pupil-notes.txt"  # not the installer's: must survive the uninstall
  timeout 300 "$wine" "$installed/uninstall.exe" /S
  timeout 120 "${wine%/*}/wineserver64" -w
fi
removed() {
  [ "$(shortcuts)" -eq 0 ] && [ -f "$installed/pupil-notes.txt" ] &&
    [ "$(find "$installed" -mindepth 1 | wc -l)" -eq 1 ] && ! grep -qF 'Uninstall\\courseware' "$WINEPREFIX/user.reg"
}
check "uninstaller: removes what it installed and only that" removed

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
