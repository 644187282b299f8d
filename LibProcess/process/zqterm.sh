#!/bin/sh
# Runs a command (program and arguments, as separate words) so that the user
# sees its output: inside a terminal it runs the command and waits for Enter;
# elsewhere it opens a terminal emulator that runs this script again.
if [ "$#" -eq 0 ]; then
    echo "usage: zqterm.sh program [argument...]" >&2
    exit 2
fi

if [ -t 0 ] && [ -t 1 ]; then
    "$@"
    status=$?
    printf '\n[%s ended with status %d. Press Enter to close.]' "$1" "$status"
    read -r _ignored
    exit "$status"
fi

for term in "${TERMINAL:-}" x-terminal-emulator xterm; do
    [ -n "$term" ] || continue
    if command -v "$term" >/dev/null 2>&1; then
        exec "$term" -e "$0" "$@"
    fi
done
echo "zqterm.sh: no terminal emulator found" >&2
exit 127
