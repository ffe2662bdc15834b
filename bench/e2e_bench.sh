#!/usr/bin/env bash
# The built program under a bare X server with a sample set, its start-up dialogue driven with
# xdotool; then x_event_bench times pointer events through the server, and the program's peak
# memory is read when it has run them.
#
#   e2e_bench.sh <velmora> <make_samples> <x_event_bench> [rounds] [episode]
#
# Runs under xvfb-run with a 24-bit screen of at least 1280 x 1024 (`make bench` does so).
set -euo pipefail

velmora=$(realpath "$1") make_samples=$(realpath "$2") x_event_bench=$(realpath "$3")
rounds=${4:-300} episode=${5:-6}
work=$(mktemp -d)
app=""

cleanup() {
    if [ -n "$app" ] && kill -0 "$app" 2>/dev/null; then kill "$app" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "e2e_bench: $*" >&2
    exit 1
}

window() {
    local id
    id=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -1) || true
    [ -n "$id" ] || fail "no window \"$1\""
    echo "$id"
}

gone() {
    for _ in $(seq 100); do
        xwininfo -id "$1" 2>/dev/null | grep -q "IsViewable" || return 0
        sleep 0.1
    done
    return 1
}

openFile() {
    local dialog
    dialog=$(window "Open")
    timeout 10 xdotool windowfocus --sync "$dialog" || fail "cannot focus the open dialog"
    sleep 0.3
    xdotool type --delay 20 "$1"
    for _ in 1 2 3 4 5; do
        sleep 0.4
        xdotool key Return
        gone "$dialog" && return 0
    done
    fail "the open dialog did not take $1"
}

"$make_samples" "$work/samples" "$episode" >/dev/null || fail "make_samples failed"
(cd "$work/samples" && exec "$velmora") &
app=$!

box=$(window "Welcome to Velmora v3.2")
timeout 10 xdotool windowfocus --sync "$box" || fail "cannot focus the welcome box"
xdotool key Return
gone "$box" || fail "the welcome box did not close"
openFile "TILEINFO.CK$episode"
openFile "${episode}TIL0000.BMP"
openFile "${episode}TIL0001.BMP"

main=$(window "Velmora » TileInfo resource editor for Keens 4,5,6 » Version 3.2")
timeout 10 xdotool windowfocus --sync "$main" || fail "cannot focus the main window"
sleep 0.5

echo "Through the X server: Keen $episode sample set, $rounds rounds; XTest events timed to XDamage"
"$x_event_bench" "$main" "$rounds" || fail "x_event_bench failed"
peak=$(awk '/VmHWM/ {print $2}' "/proc/$app/status")
echo "peak memory of the program (VmHWM): $((peak / 1024)) MB ($peak kB)"
