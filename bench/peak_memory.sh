#!/usr/bin/env bash
# Peak resident memory of the program from its start to its first frame, as /usr/bin/time -v
# measures it: the program is started under a virtual X server of its own, its splash is
# clicked away, and as soon as the landscape is on screen its exit dot is clicked.
# Usage: bench/peak_memory.sh [PROGRAM]   (default: build/app/veltrano)
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tests/xsession.sh"
program=${1:-$root/build/app/veltrano}
panelplace=$(dirname "$program")/../tools/panelplace
report=$(mktemp)
trap 'cleanup; rm -f "$report"' EXIT

start_xvfb 1024x768
/usr/bin/time -v -o "$report" "$program" &
x_cleanup+=($!)
timer=$!
for _ in $(seq 100); do    # the splash
    [ "$(pixel $((screen_w / 2)) $((screen_h / 2)))" != "0,0,0" ] && break
    sleep 0.1
done
click $((screen_w / 2)) $((screen_h / 2))
read -r view_x view_y view_w view_h < <(place "$panelplace" GL)
for _ in $(seq 100); do    # the first frame: the bottom of the 3D view, below the splash, is lit
    lit=$(import -window root -crop "${view_w}x120+$view_x+$((view_y + view_h - 120))" -format '%[fx:mean>0]' info:)
    [ "$lit" = "1" ] && break
    sleep 0.1
done
read -r exit_x exit_y < <(middle "$panelplace" lblExit)
click "$exit_x" "$exit_y"  # the exit dot
wait "$timer" || fail "the program did not end cleanly"
kib=$(sed -nE 's/^\s*Maximum resident set size \(kbytes\): ([0-9]+)/\1/p' "$report")
wall=$(sed -nE 's/^\s*Elapsed \(wall clock\) time.*: (.*)/\1/p' "$report")
awk -v kib="$kib" -v wall="$wall" 'BEGIN {
    printf "peak resident memory from start to the first frame: %.1f MiB (%d kB; run of %s)\n", kib / 1024, kib, wall }'
