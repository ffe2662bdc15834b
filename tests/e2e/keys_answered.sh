#!/usr/bin/env bash
# Keys through the real X path into the built program under a bare X server: F9 answered with
# Return in the clipboard box shows that box once, also with a list's drop-down open; a close
# request answered with Esc in the quit question leaves the program running, the file
# unchanged and the edit in place, which a save then writes; a paste into the open top list
# stays whole after Return.
#
#   keys_answered.sh <velmora> <make_samples> <close_request> <folder for failure screenshots>
set -euo pipefail

velmora=$1 make_samples=$2 close_request=$3 artifacts=$4
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"

byte() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }

# The visible windows titled $1, seen at any moment during $2 tenths of a second.
shownDuring() {
    local ids=""
    for _ in $(seq "$2"); do
        ids="$ids $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true)"
        sleep 0.1
    done
    echo "$ids" | tr ' ' '\n' | sed '/^$/d' | sort -u
}

# F9, its clipboard box answered with Return: the box closes and does not come back.
f9AnsweredOnce() {
    local box again
    xdotool key F9
    box=$(window "Clipboard #1")
    focus "$box"
    xdotool key Return
    gone "$box" || fail "the clipboard box ($1) did not close on Return"
    again=$(shownDuring "Clipboard #1" 20)
    [ -z "$again" ] || fail "F9 ($1) answered with Return showed its box again ($(echo "$again" | wc -l) more)"
}

startProgram

# Foreground tile 20 picked: the focus is on the tile label, the pointer over the group.
tile=20
clickAt $((410 + 16 * (tile % 18) + 8)) $((215 + 16 * (tile / 18) + 8))
focus "$main"

f9AnsweredOnce "focus on the tile label"

# The same with the top list's drop-down open: the list keeps the focus, so F9 is its key; the
# box closes the list and takes the Return.
focus "$main"
clickAt 472 65
f9AnsweredOnce "top list open"

# Blocks entry from the right: toggled, so the resource is modified; the pointer stays over
# the foreground group, where an Esc that reached the program would revert the tile.
clickAt 642 125
"$close_request" "$main" || fail "close_request failed"
answer "Quitting Velmora..." Escape
sleep 0.5
kill -0 "$app" 2>/dev/null || fail "Esc at the quit question ended the program"
xwininfo -id "$main" 2>/dev/null | grep -q IsViewable || fail "Esc at the quit question closed the main window"
cmp -s "$work/original" "$file" || fail "Esc at the quit question wrote the file"

# The edit is still there: a save writes it.
right=$((2 * 1296 + 1 * 2916 + tile))
before=$(byte "$work/original" $right)
clickAt 45 60
answer "Saving TileInfo resource..." Return
answer "TileInfo saved!" Return
[ "$(byte "$file" $right)" = $((before == 0 ? 1 : 0)) ] || fail "the toggle's edit was lost (reverted by Esc?)"

# Slot 2 (the start's: first items, toggles off, 0 and 0) pasted into tile 21 ("Flat top")
# with the top list open, then Return: the list keeps the pasted item, so the save writes the
# whole paste.
tile=21
clickAt $((410 + 16 * (tile % 18) + 8)) $((215 + 16 * (tile / 18) + 8))
focus "$main"
[ "$(byte "$file" $((2 * 1296 + tile)))" != 0 ] || fail "tile $tile's top is the first item already"
clickAt 472 65
xdotool key F6
sleep 0.3
xdotool key Return
sleep 0.3
clickAt 45 60
answer "Saving TileInfo resource..." Return
answer "TileInfo saved!" Return
for plane in 0 1 2 3 4 5 6; do
    [ "$(byte "$file" $((2 * 1296 + plane * 2916 + tile)))" = 0 ] ||
        fail "a paste into the open top list, then Return, left foreground plane $plane unpasted"
done

"$close_request" "$main" || fail "close_request failed"
status=0
timeout 10 tail --pid="$app" -f /dev/null || fail "the program did not end after the save and a close"
wait "$app" || status=$?
app=""
[ "$status" = 0 ] || fail "exit status $status"
echo "e2e: F9 answered with Return, Esc at the quit question, a paste into an open list passed"
