#!/usr/bin/env bash
# The desktop program as a user meets it, on a private Xvfb server: start it
# beside its settings file, press F5 ("Построить график"), wait for the report in
# the log, then take both pictures from the chart's context menu and read
# them back from the clipboard with xclip, as another program would.
#
# Usage: e2e_xvfb.sh PROGRAM SETTINGS [WINDOW_PNG]
# WINDOW_PNG, if given, receives a screenshot of the window after the sweep
# (the README's).
set -euo pipefail

program=$1
settings=$2
keep_window_png=${3:-}

work=$(mktemp -d)
xvfb_pid=
app_pid=
stop() {
    if [ -n "$1" ]; then
        kill "$1" 2>/dev/null || true
        wait "$1" 2>/dev/null || true
    fi
}
cleanup() {
    stop "$app_pid"
    stop "$xvfb_pid"
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Runs "$@" every 0.2 s until it succeeds or the seconds run out.
wait_for() {
    local seconds=$1
    shift
    local tries=$((seconds * 5))
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.2
    done
}

# A display number of its own: Xvfb picks a free one and reports it.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for 10 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

# The program reads the settings file named after its own executable.
mkdir "$work/app"
cp "$program" "$work/app/modal-synth"
cp "$settings" "$work/app/modal-synth.txt"
"$work/app/modal-synth" >"$work/app.log" 2>&1 &
app_pid=$!

find_window() { window=$(xdotool search --onlyvisible --name '^Модальный метод ситеза$' 2>/dev/null | head -n 1) && [ -n "$window" ]; }
wait_for 20 find_window || fail "the window did not show: $(cat "$work/app.log")"

# F5 runs Button1's command. Positions below are in the window, whose menu
# bar puts the form's client area a little lower; the points chosen lie
# within their components either way.
xdotool windowfocus --sync "$window" key F5

# The log is read through the clipboard: select all of Memo1 and copy.
log_has_report() {
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the sweep: $(cat "$work/app.log")"
    xdotool mousemove --window "$window" 300 480 click 1 # Memo1
    xdotool windowfocus "$window" key ctrl+a ctrl+c
    timeout 5 xclip -selection clipboard -o 2>/dev/null >"$work/log.txt" || return 1
    grep -q '^Для оптимальной степени устойчивости alfaопт=' "$work/log.txt"
}
wait_for 120 log_has_report || fail "no report in the log after 120 s; log so far: $(cat "$work/log.txt")"
grep -q '^Выполняю расчет\.\.\.$' "$work/log.txt" || fail "the log lacks the start line"
xdotool key ctrl+End # leave the log unselected, as the user would see it
if [ -n "$keep_window_png" ]; then
    sleep 0.5 # let the window repaint
    import -window "$window" "$keep_window_png"
fi

window_x=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print $4}')
window_y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ {print $4}')

# Opens the chart's context menu and clicks its item 1 or 2 (of its five
# items: the third opens the design check, the fourth the alfa view, the
# fifth the band view); the menu must open with its corner at the pointer.
choose_from_menu() {
    local item=$1 menu=
    xdotool mousemove --window "$window" 200 150 click 3
    find_menu() {
        menu=$(xdotool search --onlyvisible --class modal-synth 2>/dev/null | grep -vx "$window" | head -n 1) &&
            [ -n "$menu" ]
    }
    wait_for 10 find_menu || fail "the context menu did not open"
    local info menu_x menu_y menu_h
    info=$(xwininfo -id "$menu")
    menu_x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
    menu_y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
    menu_h=$(awk '/Height:/ {print $2}' <<<"$info")
    [ "$menu_x" -eq $((window_x + 200)) ] && [ "$menu_y" -eq $((window_y + 150)) ] ||
        fail "menu at $menu_x,$menu_y, pointer at $((window_x + 200)),$((window_y + 150))"
    xdotool mousemove "$((menu_x + 40))" "$((menu_y + menu_h * (2 * item - 1) / 10))" click 1
    menu_closed() { ! xdotool search --onlyvisible --class modal-synth 2>/dev/null | grep -qx "$menu"; }
    wait_for 10 menu_closed || fail "the context menu did not close"
}

# Reads the clipboard as image/png and checks the picture's size.
check_clipboard_picture() {
    local file=$1 size=$2
    read_png() {
        timeout 5 xclip -selection clipboard -t image/png -o >"$file" 2>/dev/null &&
            [ "$(identify -format '%wx%h' "$file" 2>/dev/null)" = "$size" ]
    }
    wait_for 10 read_png || fail "clipboard image/png is not a $size picture: $(identify "$file" 2>&1)"
}

choose_from_menu 1 # N1: the chart
check_clipboard_picture "$work/chart.png" 742x337

choose_from_menu 2 # N2: the window
check_clipboard_picture "$work/window.png" 742x600

kill -0 "$app_pid" 2>/dev/null || fail "the program ended: $(cat "$work/app.log")"
echo "PASS: sweep logged, chart 742x337 and window 742x600 read back as image/png"
