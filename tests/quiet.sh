#!/bin/sh
# Runs a checker and passes when it exits 0 and prints nothing but lines
# that match IGNORED (an extended regular expression; "" ignores none).
# usage: quiet.sh IGNORED COMMAND [ARGUMENT...]
ignored=$1
shift
out=$("$@" 2>&1)
status=$?
if [ -n "$ignored" ]; then
    out=$(printf '%s\n' "$out" | grep -Ev -- "$ignored")
fi
if [ "$status" -eq 0 ] && [ -z "$out" ]; then
    echo "1 passed, 0 failed"
    exit 0
fi
printf '%s\n' "$out"
echo "exit status $status"
echo "0 passed, 1 failed"
exit 1
