#!/usr/bin/env bash
# Runs a Qt test program on a private Xvfb screen of the given size.
#
# Usage: screens_xvfb.sh WIDTHxHEIGHT PROGRAM [ARGS...]
set -euo pipefail

size=$1
shift

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
tries=50
until [ -s "$work/display" ]; do
    tries=$((tries - 1))
    if [ "$tries" -le 0 ]; then
        echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")" >&2
        exit 1
    fi
    sleep 0.2
done
export DISPLAY=":$(cat "$work/display")"
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$@"
