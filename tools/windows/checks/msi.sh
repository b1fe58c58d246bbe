# The MSI of both widths, installed and removed silently.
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

