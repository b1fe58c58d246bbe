# The driver of both widths answers a pupil's short session as the Linux build does.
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

