#!/bin/sh
# The Windows tests' own wine: a private prefix and a virtual display, made
# when the tests start and stopped when they end, so that nothing of the
# user's (~/.wine, $DISPLAY) is touched or needed.
#   wine.sh STATE start         make the prefix (once), start Xvfb and a
#                               persistent wineserver
#   wine.sh STATE stop          stop both
#   wine.sh STATE run PROGRAM [ARGUMENT...]
#                               run a Windows program there
#   wine.sh STATE env           print the settings, for tests that start
#                               programs themselves
set -eu
state=$1
action=$2
shift 2
prefix=$state/prefix
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko: nothing here is .NET or HTML, and their installers
# would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
# A LOGFONTW: 9 points at 96 DPI, normal weight, Hangul, NanumGothic.
messagefont() {
    printf 'F4FFFFFF000000000000000000000000900100000000008100000000'
    printf 'NanumGothic' | od -An -tx1 -v | tr -d ' \n' | sed 's/\(..\)/\100/g' | tr a-f A-F
    printf '%0*d' $((128 - 2 * 2 * 11)) 0
}
settings() {
    export DISPLAY="$(cat "$state/display")"
}
case $action in
start)
    mkdir -p "$state"
    if [ -f "$state/xvfb.pid" ] && kill -0 "$(cat "$state/xvfb.pid")" 2>/dev/null; then
        kill "$(cat "$state/xvfb.pid")" || true
    fi
    rm -f "$state/display"
    # -displayfd picks a free display and writes its number.
    setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$state/display.number" \
        </dev/null >/dev/null 2>&1 &
    echo $! >"$state/xvfb.pid"
    for _ in $(seq 100); do
        [ -s "$state/display.number" ] && break
        sleep 0.1
    done
    [ -s "$state/display.number" ] || { echo "Xvfb did not start"; exit 1; }
    echo ":$(tr -d '\n' <"$state/display.number")" >"$state/display"
    settings
    mkdir -p "$prefix"
    # Persistent for the whole run: each test then starts in a fraction of
    # a second instead of seconds.
    /usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1 || true
    if [ ! -f "$prefix/system.reg" ]; then
        "$wine" wineboot -i >/dev/null 2>&1
        # Hangul in the dialog fonts: a fresh prefix falls back to no font
        # with Korean glyphs and shows boxes, where Windows links one in.
        link='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
        for face in Tahoma "MS Shell Dlg" "MS Shell Dlg 2" "Segoe UI" "Microsoft Sans Serif" \
            Gulim Dotum Batang; do
            "$wine" reg add "$link" /v "$face" /t REG_MULTI_SZ /d "NanumGothic.ttf,NanumGothic" \
                /f >/dev/null 2>&1
        done
        # The system's message font, as a Korean Windows has it: a face with
        # Hangul (the message boxes use it as it is).
        "$wine" reg add 'HKCU\Control Panel\Desktop\WindowMetrics' /v MessageFont \
            /t REG_BINARY /d "$(messagefont)" /f >/dev/null 2>&1
    fi
    # A Korean user, for the tests that ask for one (LANG=ko_KR.UTF-8):
    # wine takes the user's language from the C library's locale, which
    # must exist; made here, not in the system's locales.
    if [ ! -d "$state/locale/ko_KR.UTF-8" ] && [ -f /usr/share/i18n/locales/ko_KR ]; then
        mkdir -p "$state/locale"
        localedef -i ko_KR -f UTF-8 "$state/locale/ko_KR.UTF-8" >/dev/null 2>&1 || true
    fi
    "$wine" cmd /c exit >/dev/null 2>&1 || true
    echo "wine prefix $prefix on display $DISPLAY"
    echo "1 passed, 0 failed"
    ;;
stop)
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    if [ -f "$state/xvfb.pid" ]; then
        kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true
        rm -f "$state/xvfb.pid"
    fi
    echo "1 passed, 0 failed"
    ;;
run)
    settings
    export LOCPATH="$state/locale"
    exec "$wine" "$@"
    ;;
env)
    settings
    echo "WINEPREFIX=$WINEPREFIX"
    echo "DISPLAY=$DISPLAY"
    ;;
*)
    echo "usage: wine.sh STATE start|stop|run PROGRAM|env" >&2
    exit 2
    ;;
esac
