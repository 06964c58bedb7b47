#!/usr/bin/env bash
# The program driven through AT-SPI as a screen reader drives it, under an X server and a D-Bus
# session of its own (which starts the accessibility bus).
# Usage: a11y_test.sh BUILD_DIR
source "$(dirname "$0")/xsession.sh"
build=$1
start_xvfb 1024x768
read -r map_x map_y map_w map_h < <(place "$build/tools/panelplace" map)
dbus-run-session -- /usr/bin/python3 "$(dirname "$0")/a11y_test.py" "$build/app/veltrano" \
    "$((screen_w / 2)),$((screen_h / 2))" "$map_x,$map_y,$map_w,$map_h"
