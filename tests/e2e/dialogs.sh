# Driving the program's windows with xdotool under a bare X server (no window manager), for
# scripts that define fail() and then source this file. $work is a fresh folder and $app the
# program's process id once started; both go when the script ends.

work=$(mktemp -d)
app=""

cleanup() {
    if [ -n "$app" ] && kill -0 "$app" 2>/dev/null; then kill "$app" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# The id of the visible window whose whole title is $1, waiting up to 20 s for it.
window() {
    local id
    id=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -1) || true
    [ -n "$id" ] || fail "no window \"$1\""
    echo "$id"
}

focus() { timeout 10 xdotool windowfocus --sync "$1" || fail "cannot focus window $1"; }

# Waits up to 10 s for window $1 to go away (closed or hidden).
gone() {
    for _ in $(seq 100); do
        xwininfo -id "$1" 2>/dev/null | grep -q "IsViewable" || return 0
        sleep 0.1
    done
    return 1
}

# Answers the message box titled $1 with key $2.
answer() {
    local box
    box=$(window "$1")
    focus "$box"
    xdotool key "$2"
    gone "$box" || fail "the box \"$1\" did not close on $2"
}

# Types a file name into the open dialog and accepts it. A first Return may only close the
# name completer's list, so Return is repeated until the dialog goes.
openFile() {
    local dialog
    dialog=$(window "Open")
    focus "$dialog"
    sleep 0.3
    xdotool type --delay 20 "$1"
    for _ in 1 2 3 4 5; do
        sleep 0.4
        xdotool key Return
        gone "$dialog" && return 0
    done
    fail "the open dialog did not take $1"
}

# Answers the welcome box and opens the sample set of episode $1 (run from its folder); sets
# $main to the main window's id.
openSampleSet() {
    answer "Welcome to Velmora v3.2" Return
    openFile "TILEINFO.CK$1"
    openFile "$1TIL0000.BMP"
    openFile "$1TIL0001.BMP"
    main=$(window "Velmora » TileInfo resource editor for Keens 4,5,6 » Version 3.2")
}
