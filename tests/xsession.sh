# Shell helpers of the tests that drive a program under their own virtual X server.
# Source it; it stops what it started when the test exits.

set -euo pipefail

x_cleanup=()
cleanup() {
    local pid
    for pid in "${x_cleanup[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
}
trap cleanup EXIT

# start_xvfb WIDTHxHEIGHT: starts Xvfb on a free display and exports DISPLAY. The server never
# resets: one resets when its last client leaves and meanwhile turns new connections away, so a
# short-lived client (xprop, xdotool) would make the session's next program fail to open the
# display ("Failed to open the display"), or lose it again at once.
start_xvfb() {
    screen_w=${1%x*}
    screen_h=${1#*x}
    local fifo
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
    x_cleanup+=($!)
    local number
    read -r number <"$fifo"
    rm -f "$fifo"
    export DISPLAY=":$number"
    if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
        XDG_RUNTIME_DIR=$(mktemp -d)  # Qt wants one, private to the user
        export XDG_RUNTIME_DIR
    fi
    export QT_QPA_PLATFORM=xcb
    unset WAYLAND_DISPLAY
}

# place PANELPLACE NAME: "left top width height" of a control of the main window, centred on
# the screen start_xvfb made, in screen pixels. PANELPLACE is the build's tools/panelplace.
place() {
    local w h x y cw ch
    read -r _ _ w h < <("$1" window)
    read -r x y cw ch < <("$1" "$2")
    echo $(((screen_w - w) / 2 + x)) $(((screen_h - h) / 2 + y)) "$cw" "$ch"
}

# middle PANELPLACE NAME: the screen point in the middle of a control, as "X Y".
middle() {
    local x y w h
    read -r x y w h < <(place "$1" "$2")
    echo $((x + w / 2)) $((y + h / 2))
}

# pixel X Y: the colour of a screen pixel as "R,G,B".
pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- | tail -1 |
        sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/'
}

# click X Y: a left click with the real pointer.
click() {
    xdotool mousemove "$1" "$2" click 1
}

# ends_with_zero PID: waits up to five seconds for the program to end, and fails unless it
# ends with exit code 0.
ends_with_zero() {
    local code
    for _ in $(seq 50); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$1" 2>/dev/null; then fail "the program did not end"; fi
    wait "$1" && code=0 || code=$?
    [ "$code" -eq 0 ] || fail "exit code $code"
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
