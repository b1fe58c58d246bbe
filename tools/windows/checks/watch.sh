# The authoring mode: a save in a subfolder taken in by the driver.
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

