#!/bin/sh
# What kelvadro.exe carries, read back from the built file: a manifest that
# asks for common controls 6, per-monitor DPI awareness (v2) and UTF-8; the
# icon in every size from 16 to 256 pixels; the version CMake knows.
# usage: resources.sh EXE VERSION
exe=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
check() {
    if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; failed=1; fi
}
wrestool -x --raw --type=24 --name=1 "$exe" >"$work/manifest.xml" 2>/dev/null
check "a manifest" '[ -s "$work/manifest.xml" ]'
check "common controls 6" \
    'grep -q "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"" "$work/manifest.xml"'
check "per-monitor DPI awareness, v2" 'grep -q ">PerMonitorV2</dpiAwareness>" "$work/manifest.xml"'
check "UTF-8 as the code page" 'grep -q ">UTF-8</activeCodePage>" "$work/manifest.xml"'
wrestool -x --type=14 "$exe" -o "$work/kelvadro.ico" 2>/dev/null
sizes=$(icotool -l "$work/kelvadro.ico" 2>/dev/null | sed -n 's/.*--width=\([0-9]*\) --height=\([0-9]*\).*/\1x\2/p' |
    sort -n | tr '\n' ' ')
check "icon sizes 16 ... 256 ($sizes)" \
    '[ "$sizes" = "16x16 20x20 24x24 32x32 40x40 48x48 64x64 128x128 256x256 " ]'
wrestool -x --raw --type=16 "$exe" | iconv -f UTF-16LE -t UTF-8 2>/dev/null | tr -c '[:print:]' '\n' \
    >"$work/version.txt"
check "product name and version $version" \
    'grep -qx "Kelvadro" "$work/version.txt" && grep -qx "$version" "$work/version.txt"'
if [ "$failed" -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit "$failed"
