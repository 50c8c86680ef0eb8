#!/bin/sh
# Brings the program's current texts into a translation file: new ones come
# in unfinished, gone ones go. The panel file is read as the Designer form it
# is, under the suffix lupdate knows.
# usage: update.sh LUPDATE SOURCE_DIR TS_FILE
set -eu
lupdate=$1
source=$2
ts=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source/resources/Kelvadro.uir" "$work/Kelvadro.ui"
"$lupdate" -silent -locations none -no-obsolete -extensions cpp,h \
    -tr-function-alias translate+=LineTranslate,QT_TRANSLATE_NOOP+=KELVADRO_TEXT -I "$source" \
    "$source/platform" "$source/monitor" "$work/Kelvadro.ui" -ts "$ts"
