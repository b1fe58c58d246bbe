# The textbook's library over a school's line, then from the kept copy.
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

