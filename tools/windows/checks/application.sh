# The real application of both widths on the screen: the home screen, a second start, the exit.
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

