#!/bin/sh
# kelvadro.exe imports only DLLs that every Windows 10 has: no MinGW run-time
# (libstdc++, libgcc, libwinpthread) to ship beside it. ALLOWED narrows the
# list (the checker, a console program, imports no window library).
# usage: imports.sh OBJDUMP EXE [ALLOWED]
objdump=$1
exe=$2
allowed=${3:-"ADVAPI32.dll COMCTL32.dll GDI32.dll KERNEL32.dll msvcrt.dll SETUPAPI.dll SHLWAPI.dll
USER32.dll ole32.dll OLEAUT32.dll UxTheme.dll"}
imports=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
[ -n "$imports" ] || { echo "no import table read from $exe"; echo "0 passed, 1 failed"; exit 1; }
failed=0
for dll in $imports; do
    case " $(echo $allowed) " in
    *" $dll "*) echo "ok: $dll" ;;
    *) echo "not a system DLL: $dll"; failed=1 ;;
    esac
done
if [ "$failed" -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit "$failed"
