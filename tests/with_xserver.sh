#!/usr/bin/env bash
# with_xserver.sh COMMAND [ARGS...]: runs one test under a virtual X server of its own, so that
# no test ever draws on, or moves the pointer of, the display it was started from.
source "$(dirname "$0")/xsession.sh"
start_xvfb 1280x1024
status=0
"$@" || status=$?
exit "$status"
