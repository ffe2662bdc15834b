#!/usr/bin/env bash
# The wheel turned with Alt held, through the real X path into the built program under a bare
# X server: it scrolls the foreground view and steps the foreground timing bar as the plain
# wheel does, pixel for pixel.
#
#   alt_wheel.sh <velmora> <make_samples> <close_request> <folder for failure screenshots>
set -euo pipefail

velmora=$1 make_samples=$2 close_request=$3 artifacts=$4
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"

# The foreground group as the screen shows it, as raw pixels in file $1.
shootGroup() {
    sleep 0.5
    import -window root -crop "588x632+$((origin_x + 405))+$((origin_y + 5))" "rgb:$1"
}

# One notch towards the user, with the keys $2 held (none when empty), then the group shot
# into $1; the notch away from the user after it brings the first state back.
notchAndShoot() {
    local keys=$2
    [ -z "$keys" ] || xdotool keydown "$keys"
    xdotool click 5
    [ -z "$keys" ] || xdotool keyup "$keys"
    shootGroup "$1"
    [ -z "$keys" ] || xdotool keydown "$keys"
    xdotool click 4
    [ -z "$keys" ] || xdotool keyup "$keys"
}

startProgram

# A notch with Alt held at client point ($2, $3) does what the plain notch does there.
altNotchIsPlain() {
    local what=$1
    at "$2" "$3"
    shootGroup "$work/before"
    notchAndShoot "$work/plain" ""
    shootGroup "$work/back"
    cmp -s "$work/before" "$work/back" || fail "the notch away from the user did not undo the plain one ($what)"
    if cmp -s "$work/before" "$work/plain"; then fail "a plain notch changed nothing ($what)"; fi
    notchAndShoot "$work/alt" alt
    cmp -s "$work/plain" "$work/alt" || fail "a notch with Alt held is not the plain notch ($what)"
}

# The foreground view's picture is at (410, 215), 576 x 416; its timing bar at (698, 175),
# 288 x 20.
altNotchIsPlain view 700 400
altNotchIsPlain "timing bar" 842 185

# The bar's steps modified the resource: the quit question, answered No.
"$close_request" "$main" || fail "close_request failed"
answer "Quitting Velmora..." n
timeout 10 tail --pid="$app" -f /dev/null || fail "the program did not end after a close"
wait "$app"
app=""
echo "e2e: the wheel with Alt held scrolls the view and steps the timing bar"
