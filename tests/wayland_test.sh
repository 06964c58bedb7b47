#!/usr/bin/env bash
# The program on Wayland: Weston (desktop shell, X11 backend, pixman renderer) runs inside a
# virtual X server of its own, the program runs on it natively (QT_QPA_PLATFORM=wayland) and is
# driven with real keys and clicks; the screen is read as the end-to-end test reads it. Weston
# places the windows, so they are found on the screen, not expected at the centre.
# Usage: wayland_test.sh BUILD_DIR
source "$(dirname "$0")/xsession.sh"
here=$(dirname "$0")
build=$1
panelplace=$build/tools/panelplace
start_xvfb 1280x1024  # larger than Weston's output, so that the pointer can enter it
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
socket=veltrano-wayland
weston --backend=x11-backend.so --use-pixman --width=1024 --height=768 --socket=$socket \
    --idle-time=0 >"$XDG_RUNTIME_DIR/weston.log" 2>&1 &
x_cleanup+=($!)
for _ in $(seq 100); do
    [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
    sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || fail "Weston did not start: $(cat "$XDG_RUNTIME_DIR/weston.log")"
sleep 1
# Weston follows the X pointer once it has entered its window.
rest() { xdotool mousemove 1200 1000; sleep 0.2; xdotool mousemove 1000 740; sleep 0.2; }
press() {  # press X Y: a click as Weston sees it
    xdotool mousemove "$1" "$2"
    sleep 0.2
    xdotool click 1
}
# locate IMAGE [LEFT TOP WIDTH HEIGHT]: where the picture shows, waiting up to ten seconds.
locate() {
    local at
    for _ in $(seq 50); do
        at=$("$here/screen_find.py" "$@") && { echo "$at"; return 0; }
        sleep 0.2
    done
    return 1
}
# changes AREA BEFORE: waits until the screen area WxH+X+Y no longer shows BEFORE (a checksum).
changes() {
    for _ in $(seq 50); do
        [ "$(import -window root -crop "$1" rgb:- | md5sum)" != "$2" ] && return 0
        sleep 0.1
    done
    return 1
}
area() { import -window root -crop "$1" rgb:- | md5sum; }

rest
WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland "$build/app/veltrano" >"$XDG_RUNTIME_DIR/veltrano.log" 2>&1 &
program=$!
x_cleanup+=($program)

read -r splash_x splash_y < <(locate "$here/../assets/splash.png") || fail "no splash on the screen"
echo "the splash shows at $splash_x,$splash_y"
press $((splash_x + 100)) $((splash_y + 75))
rest
read -r window_x window_y < <(locate "$here/../assets/skin.png" 0 0 60 60) || fail "no main window after the splash"
echo "the main window shows at $window_x,$window_y"

# The 3D view is lit.
read -r vx vy vw vh < <("$panelplace" GL)
view="${vw}x${vh}+$((window_x + vx))+$((window_y + vy))"
lit=$(import -window root -crop "$view" -format '%[fx:mean>0.05]' info:)
[ "$lit" = "1" ] || fail "the 3D view is dark"

# A key turns the view, a click on quality up moves its marker, the exit dot ends the program.
before=$(area "$view")
xdotool key Right
changes "$view" "$before" || fail "Right did not turn the view"
read -r mx my mw mh < <("$panelplace" lblQuality)
marker="${mw}x${mh}+$((window_x + mx))+$((window_y + my))"
before=$(area "$marker")
read -r qx qy qw qh < <("$panelplace" lblQualityPlus)
press $((window_x + qx + qw / 2)) $((window_y + qy + qh / 2))
changes "$marker" "$before" || fail "quality up did not move its marker"
read -r ex ey ew eh < <("$panelplace" lblExit)
press $((window_x + ex + ew / 2)) $((window_y + ey + eh / 2))
ends_with_zero "$program"
echo "on Wayland: splash, main window, lit view, a key, a click and the exit dot work"
