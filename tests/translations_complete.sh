#!/bin/sh
# Every text the program shows has a translation in each language: the
# translation file, brought up to date with the code and the panel file,
# has nothing unfinished or untranslated.
# usage: translations_complete.sh LUPDATE LRELEASE SOURCE_DIR TS_FILE...
lupdate=$1
lrelease=$2
source=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for ts in "$@"; do
    copy="$work/$(basename "$ts")"
    cp "$ts" "$copy"
    sh "$source/translations/update.sh" "$lupdate" "$source" "$copy" || failed=1
    out=$("$lrelease" "$copy" -qm "$work/out.qm" 2>&1)
    if ! printf '%s\n' "$out" | grep -q " and 0 unfinished)" ||
        printf '%s\n' "$out" | grep -q "untranslated"; then
        echo "$(basename "$ts"): $out"
        failed=1
    fi
done
if [ "$failed" -eq 0 ]; then
    echo "1 passed, 0 failed"
else
    echo "texts without a translation: translate them in the .ts file (kelvadro_lupdate brings them in)"
    echo "0 passed, 1 failed"
fi
exit "$failed"
