#!/usr/bin/env bash
# The built program under a bare X server with a sample set, its start-up dialogue driven with
# xdotool, and beside it the minimal Qt program; then x_event_bench times pointer events to
# both through the server, and the program's peak memory is read when it has run them.
#
#   e2e_bench.sh <velmora> <make_samples> <x_event_bench> <minimal_qt> [rounds] [episode]
#
# Runs under xvfb-run with a 24-bit screen of at least 1280 x 2048 (`make bench` does so): the
# minimal program's window at the top, the program's centred below it.
set -euo pipefail

velmora=$(realpath "$1") make_samples=$(realpath "$2") x_event_bench=$(realpath "$3")
minimal_qt=$(realpath "$4")
rounds=${5:-300} episode=${6:-6}

# shellcheck source=../tests/e2e/common.sh
source "$(dirname "$0")/../tests/e2e/common.sh"
fail() {
    echo "e2e_bench: $*" >&2
    exit 1
}

startProgram "$episode"
"$minimal_qt" &
minimal=$!
trap 'kill "$minimal" 2>/dev/null || true; cleanup' EXIT
floor=$(window "minimal Qt floor")
# The events go to the window under the pointer: the two must not overlap.
eval "$(xdotool getwindowgeometry --shell "$floor")"
[ $((Y + HEIGHT)) -le "$origin_y" ] || fail "the minimal program's window overlaps the program's"
sleep 0.5

echo "Through the X server: Keen $episode sample set, $rounds rounds; XTest events timed to XDamage"
"$x_event_bench" "$main" "$floor" "$rounds" || fail "x_event_bench failed"
peak=$(awk '/VmHWM/ {print $2}' "/proc/$app/status")
echo "peak memory of the program (VmHWM): $((peak / 1024)) MB ($peak kB)"
