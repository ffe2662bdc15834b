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

# shellcheck source=../tests/e2e/common.sh
source "$(dirname "$0")/../tests/e2e/common.sh"
fail() {
    echo "e2e_bench: $*" >&2
    exit 1
}

startProgram "$episode"
sleep 0.5

echo "Through the X server: Keen $episode sample set, $rounds rounds; XTest events timed to XDamage"
"$x_event_bench" "$main" "$rounds" || fail "x_event_bench failed"
peak=$(awk '/VmHWM/ {print $2}' "/proc/$app/status")
echo "peak memory of the program (VmHWM): $((peak / 1024)) MB ($peak kB)"
