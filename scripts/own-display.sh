#!/usr/bin/env bash
# Runs a command on a virtual X display of its own:
#   scripts/own-display.sh <program> [arguments...]
# CTest starts every window test through this, so tests running side by side never share a
# display. On a shared display each new test window takes the keyboard focus from the others,
# and a text entry that loses the focus ends its edit with whatever was typed so far.
# Without Xvfb the command runs on the display it was given.
set -euo pipefail

if ! command -v Xvfb >/dev/null 2>&1; then
    exec "$@"
fi

work="$(mktemp -d)"
server=""

cleanup()
{
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi

    rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display number itself and writes it to descriptor 3 once it accepts
# connections; reading it through a pipe waits exactly that long. "-noreset" keeps the server
# from resetting when its last client leaves, since a test may connect more than once.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/log" &
server=$!

if ! read -r number <"$work/display"; then
    echo "own-display.sh: the virtual X server did not start:" >&2
    cat "$work/log" >&2
    exit 1
fi

status=0
DISPLAY=":$number" "$@" || status=$?
exit "$status"
