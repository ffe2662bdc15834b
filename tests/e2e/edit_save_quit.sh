#!/usr/bin/env bash
# The built program under a bare X server, driven with xdotool through the real Qt dialogs:
# open the sample files, edit a foreground tile, copy its attributes onto another tile with
# F1 / F5, save with Yes and check the written bytes (after a save under a file-size limit
# that must fail and change nothing); then make an unsaved change and close,
# answering Cancel (the window stays) and then No (it closes without writing).
#
#   edit_save_quit.sh <velmora> <make_samples> <close_request> <folder for failure screenshots>
#
# Runs under xvfb-run with a screen of at least 1280 x 1024. There is no window manager, so
# windows get the keyboard focus with `windowfocus` and the close box is close_request.
set -euo pipefail

velmora=$1 make_samples=$2 close_request=$3 artifacts=$4
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"

byte() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }
setByte() { printf "\\$(printf '%03o' "$3")" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }

# Keen 4 layout: 1296 background and 2916 foreground tiles, planes in file order.
fgOffset() { echo $((2 * 1296 + $1 * 2916 + $2)); }  # plane 0 top .. 6 time, tile
TOP=0 RIGHT=1 BOTTOM=2 LEFT=3 NEXT=4 SPECIAL=5 TIME=6

# ---------------------------------------------------------------- start-up dialogue

startProgram

# ---------------------------------------------------------------- a save under a file-size limit

# A limit below the file's length: the save must fail with its reason, not kill the program,
# and leave the file and the folder as they were.
ls -A "$work/samples" >"$work/listing"
prlimit --pid "$app" --fsize=8192: || fail "prlimit failed"
clickAt 45 60
answer "Saving TileInfo resource..." Return
sleep 0.5
kill -0 "$app" 2>/dev/null || fail "the program died during a save under a file-size limit"
answer "TileInfo not saved!" Return
cmp -s "$work/original" "$file" || fail "the failed save changed the file"
ls -A "$work/samples" | cmp -s "$work/listing" - || fail "the failed save left a file in the folder"
prlimit --pid "$app" --fsize=unlimited: || fail "prlimit failed"
focus "$main"

# ---------------------------------------------------------------- edit, copy, paste, save

# Foreground view: picture at (5, 210) of the group at (405, 5); tile t at column t mod 18.
tileX() { echo $((410 + 16 * ($1 % 18) + 8)); }
tileY() { echo $((215 + 16 * ($1 / 18) + 8)); }
source=20 target=40

clickAt "$(tileX $source)" "$(tileY $source)"
# Top property: open the list and take its last item, "Deadly (and can't land on in God mode)".
clickAt 552 65
sleep 0.7
xdotool key End
xdotool key Return
sleep 0.3
# Blocks entry from the left: toggled.
clickAt 462 125
focus "$main"
xdotool key F1
clickAt "$(tileX $target)" "$(tileY $target)"
xdotool key F5
sleep 0.3

# The save question's default answer is Yes.
clickAt 45 60
answer "Saving TileInfo resource..." Return
answer "TileInfo saved!" Return

# What those actions must give: the source tile with its new top and left bytes (a set right
# byte is stored as 1), and the target tile with all seven foreground bytes of the source.
expected="$work/expected"
cp "$work/original" "$expected"
deadly=9
left=$(( $(byte "$work/original" "$(fgOffset $LEFT $source)") == 0 ? 1 : 0 ))
right=$(( $(byte "$work/original" "$(fgOffset $RIGHT $source)") == 0 ? 0 : 1 ))
setByte "$expected" "$(fgOffset $TOP $source)" $deadly
setByte "$expected" "$(fgOffset $RIGHT $source)" $right
setByte "$expected" "$(fgOffset $LEFT $source)" $left
for plane in $TOP $RIGHT $BOTTOM $LEFT $NEXT $SPECIAL $TIME; do
    setByte "$expected" "$(fgOffset "$plane" $target)" "$(byte "$expected" "$(fgOffset "$plane" $source)")"
done
[ "$(byte "$work/original" "$(fgOffset $TOP $source)")" != $deadly ] || fail "the sample tile already has the top byte"

[ "$(stat -c %s "$file")" = 23004 ] || fail "the saved file is $(stat -c %s "$file") bytes, not 23004"
if ! cmp -s "$expected" "$file"; then
    echo "e2e: differences (offset, expected, written; octal):" >&2
    cmp -l "$expected" "$file" | head -20 >&2 || true
    fail "the saved file is not what the edits must give"
fi
cp "$file" "$work/saved"

# ---------------------------------------------------------------- close with unsaved changes

# Blocks entry from the right: toggled, so the resource is modified again.
clickAt 642 125
"$close_request" "$main" || fail "close_request failed"
answer "Quitting Velmora..." Escape
xwininfo -id "$main" 2>/dev/null | grep -q IsViewable || fail "Cancel closed the main window"

"$close_request" "$main" || fail "close_request failed"
answer "Quitting Velmora..." n
status=0
timeout 10 tail --pid="$app" -f /dev/null || fail "the program did not end after No"
wait "$app" || status=$?
app=""
[ "$status" = 0 ] || fail "exit status $status"
cmp -s "$work/saved" "$file" || fail "No wrote the file"
# Four file dialogs came and went; none of them may leave settings behind.
[ -z "$(ls -A "$work/config")" ] || fail "the program wrote settings: $(ls -A "$work/config")"
echo "e2e: edit, copy, paste, save and quit passed"
