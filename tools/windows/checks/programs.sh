# What the programs and packages carry: headers, exports, resources, signatures, the zips' contents.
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

