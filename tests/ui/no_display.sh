#!/usr/bin/env bash
# The desktop program where it has no display: one line on stderr and exit
# status 1, not Qt's abort. A platform that needs no display, given in the
# environment or on the command line, still opens the window.
#
# Usage: no_display.sh PROGRAM
set -euo pipefail

program=$1
work=$(mktemp -d)
chmod 700 "$work"
pid=
cleanup() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Starts the program in the background, its process id in pid, with no
# display in its environment: NAME=VALUE words add to the environment, the
# words after -- are its arguments.
launch() {
    local settings=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        settings+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    (exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work" "${settings[@]}" \
        "$program" "$@" >"$work/out" 2>"$work/err" </dev/null) &
    pid=$!
}

# Returns within a minute, one line on stderr, nothing on stdout, status 1.
for way in "" "QT_QPA_PLATFORM=xcb" "QT_QPA_PLATFORM=wayland;xcb" "-- -platform xcb"; do
    read -r -a words <<<"$way"
    launch "${words[@]}"
    for _ in $(seq 600); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    status=0
    wait "$pid" || status=$?
    pid=
    what=${way:-nothing given}
    [ "$status" = 1 ] || fail "$what: exit status $status, stderr: $(cat "$work/err")"
    [ "$(wc -l <"$work/err")" = 1 ] || fail "$what: stderr is not one line: $(cat "$work/err")"
    grep -q '^modal-synth: no display to open the window on' "$work/err" || fail "$what: stderr: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "$what: wrote to stdout"
done

# Still running after a few seconds, with nothing said, means the window came up.
for way in "QT_QPA_PLATFORM=offscreen" "QT_QPA_PLATFORM=xcb;offscreen" "-- -platform offscreen"; do
    read -r -a words <<<"$way"
    launch "${words[@]}"
    sleep 3
    kill -0 "$pid" 2>/dev/null || fail "$way: the window did not stay up: $(cat "$work/err")"
    ! grep -q 'no display' "$work/err" || fail "$way: $(cat "$work/err")"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=
done
echo "no display: one line and status 1; offscreen still opens"
