# Shared by the end-to-end scripts: clean-up, failure with a screenshot, and waiting for,
# focusing and answering the program's windows under a bare X server (no window manager, so
# windows get the keyboard focus with `windowfocus`).
#
# Sourced after setting $artifacts (the folder for failure screenshots).

work=$(mktemp -d)
app=""

cleanup() {
    if [ -n "$app" ] && kill -0 "$app" 2>/dev/null; then kill "$app" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "e2e: $*" >&2
    mkdir -p "$artifacts"
    local shot
    shot="$artifacts/$(basename "$0" .sh)-failure.png"
    import -window root "$shot" 2>/dev/null && echo "e2e: screenshot in $shot" >&2
    exit 1
}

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

# Answers the welcome box and opens the sample set of episode $1 (the program runs in its
# folder); sets $main to the main window's id.
openSampleSet() {
    answer "Welcome to Velmora v3.2" Return
    openFile "TILEINFO.CK$1"
    openFile "$1TIL0000.BMP"
    openFile "$1TIL0001.BMP"
    main=$(window "Velmora » TileInfo resource editor for Keens 4,5,6 » Version 3.2")
}

# Starts the program in the folder of a freshly made sample set of episode ${1:-4}, answers
# the start-up dialogue and focuses the main window. Sets $app, $file (the TileInfo file),
# $main and the main window's client origin $origin_x, $origin_y.
startProgram() {
    local episode=${1:-4}
    "$make_samples" "$work/samples" "$episode" >/dev/null || fail "make_samples failed"
    file="$work/samples/TILEINFO.CK$episode"
    cp "$file" "$work/original"
    # Started in the samples folder, so the open dialogs take bare file names; with SIGXFSZ at
    # its default, whatever this shell was given, so that only the program's own handling counts.
    # Its own settings folder, to show that it writes none.
    mkdir -p "$work/config"
    (cd "$work/samples" && exec env --default-signal=XFSZ XDG_CONFIG_HOME="$work/config" "$velmora") &
    app=$!
    openSampleSet "$episode"
    eval "$(xdotool getwindowgeometry --shell "$main")"
    origin_x=$X origin_y=$Y
    focus "$main"
}

# Pointer to (x, y) of the main window's client area.
origin_x=0 origin_y=0
at() { xdotool mousemove --sync $((origin_x + $1)) $((origin_y + $2)); }
clickAt() { at "$1" "$2"; xdotool click 1; sleep 0.3; }
