# The screen the real application is checked on, and what looks at it.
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

