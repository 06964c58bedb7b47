#!/usr/bin/env bash
# orca_session.sh COMMAND [ARGS...]: runs COMMAND inside a screen reader session of its own: a
# virtual X server, the openbox window manager, a D-Bus session with the accessibility bus, and
# the real Orca, which speaks through no synthesizer and writes what it would say to its debug
# log. COMMAND finds the log in $ORCA_LOG; Orca logs each utterance as "SPEECH OUTPUT: '...'".
# Fails, never skips, when any part of the session does not start, and when Orca or the window
# manager ends before COMMAND does. With ORCA_KEEP_LOG=FILE the log is copied to FILE at the end.
# ORCA_LAYOUT=laptop gives Orca its laptop keyboard layout (Caps Lock is the Orca modifier);
# without it Orca has its desktop layout (Insert is the Orca modifier, the keypad reviews).
#
# Orca allows one instance per user and machine: it looks for others by process name, and
# "orca --replace" kills every one it finds. So Orca runs in a PID namespace of its own, where it
# sees no other Orca, and without --replace, so that it never ends the user's own screen reader.
# The namespace also ends every process in it when the session ends. But a namespace hides
# nothing from the namespaces above it: an "orca --replace" anywhere on the machine would still
# find and kill this Orca by its name. So it runs under a name of its own, veltrano-orca
# (tests/veltrano-orca), which no other Orca looks for.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Orca, the accessibility bus and the window manager must be there: a missing one fails the test.
need() {
    command -v "$1" >/dev/null || fail "$1 is missing (package $2; scripts/test installs it)"
}

if [ "${ORCA_SESSION_STAGE:-}" != session ]; then
    need orca orca
    need openbox openbox
    need Xvfb xvfb
    need xdotool xdotool
    need xprop x11-utils
    need dbus-run-session dbus-daemon
    [ -x /usr/libexec/at-spi-bus-launcher ] || fail "at-spi-bus-launcher is missing (package at-spi2-core)"
    export ORCA_LAYOUT=${ORCA_LAYOUT:-desktop}
    case "$ORCA_LAYOUT" in
    desktop | laptop) ;;
    *) fail "ORCA_LAYOUT is desktop or laptop, not $ORCA_LAYOUT" ;;
    esac

    # A home and settings of its own: nothing of the user's is read or written.
    session=$(mktemp -d "${TMPDIR:-/tmp}/orca-session.XXXXXX")
    export HOME=$session/home XDG_CONFIG_HOME=$session/config XDG_DATA_HOME=$session/data
    export XDG_CACHE_HOME=$session/cache XDG_RUNTIME_DIR=$session/runtime
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/orca" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    export GSETTINGS_BACKEND=memory # Orca switches toolkit accessibility on in GSettings
    export ORCA_LOG=$session/orca.log
    # Orca reads its user's customizations at start. Every line of its log is written at once
    # (the log is block-buffered otherwise); speech stays on, so that everything Orca says is
    # logged, but finds no synthesizer to speak with; braille, which has no display here, is off.
    cat >"$XDG_DATA_HOME/orca/orca-customizations.py" <<'PYTHON'
import orca.debug
import orca.settings

if orca.debug.debugFile:
    orca.debug.debugFile.reconfigure(line_buffering=True)
orca.settings.speechServerFactory = ""
orca.settings.enableBraille = False
PYTHON
    if [ "$ORCA_LAYOUT" = laptop ]; then
        cat >>"$XDG_DATA_HOME/orca/orca-customizations.py" <<'PYTHON'
orca.settings.keyboardLayout = orca.settings.GENERAL_KEYBOARD_LAYOUT_LAPTOP
orca.settings.orcaModifierKeys = orca.settings.LAPTOP_MODIFIER_KEYS
PYTHON
    fi

    source "$here/xsession.sh"
    trap 'cleanup; rm -rf "$session"' EXIT
    start_xvfb 1024x768

    namespace=(unshare --pid --fork --kill-child --mount-proc)
    if [ "$(id -u)" -ne 0 ]; then
        namespace=(unshare --user --map-root-user --pid --fork --kill-child --mount-proc)
    fi
    if ! "${namespace[@]}" true 2>/dev/null; then
        echo "note: no PID namespace here (${namespace[*]} failed): Orca refuses to start while another Orca of this user runs on this machine"
        namespace=()
    fi
    status=0
    ORCA_SESSION_STAGE=session "${namespace[@]}" dbus-run-session -- "$0" "$@" || status=$?
    if [ -n "${ORCA_KEEP_LOG:-}" ] && [ -f "$ORCA_LOG" ]; then
        cp "$ORCA_LOG" "$ORCA_KEEP_LOG" && echo "Orca's log: $ORCA_KEEP_LOG"
    fi
    exit "$status"
fi

# Inside the D-Bus session. What this stage starts, it ends: Orca by SIGKILL, as it does not
# act on SIGTERM while idle; the accessibility bus by SIGTERM, so that it ends its own bus.
pids=()
stop_session() {
    local pid
    if [ -n "${orca:-}" ]; then kill -KILL "$orca" 2>/dev/null || true; fi
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait
}
trap stop_session EXIT

# wait_until SECONDS COMMAND...: polls COMMAND every tenth of a second until it succeeds.
wait_until() {
    local tenths=$(($1 * 10))
    shift
    for _ in $(seq "$tenths"); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

started=$SECONDS
# The session bus would start the accessibility bus on the first request too, but not as a
# child of this script.
/usr/libexec/at-spi-bus-launcher --launch-immediately &
pids+=("$!")
has_owner() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" | grep -q 'boolean true'
}
wait_until 10 has_owner org.a11y.Bus || fail "the accessibility bus did not start"

openbox --sm-disable >"$ORCA_LOG.openbox" 2>&1 &
openbox=$!
pids+=("$openbox")
wait_until 10 xprop -root -notype _NET_SUPPORTING_WM_CHECK || fail "the window manager did not start"

"$here/veltrano-orca" --debug-file="$ORCA_LOG" >"$ORCA_LOG.out" 2>&1 &
orca=$!
# Orca is ready once its event loop runs; it logs this line just before.
ready() { grep -q 'ORCA: Starting registry' "$ORCA_LOG" 2>/dev/null; }
for _ in $(seq 300); do
    ready && break
    kill -0 "$orca" 2>/dev/null || break
    sleep 0.1
done
if ! ready; then
    kill -0 "$orca" 2>/dev/null && why="it was not ready after 30 s" || why="it ended"
    echo "Orca's output:" >&2
    cat "$ORCA_LOG.out" >&2 || true
    echo "The end of Orca's log:" >&2
    tail -n 20 "$ORCA_LOG" >&2 2>/dev/null || true
    fail "Orca did not start: $why"
fi
if grep -q 'ORCA: Speech is not enabled' "$ORCA_LOG"; then
    fail "Orca's speech is off: what it would say is not logged"
fi
grep -q 'SPEECH: Not available' "$ORCA_LOG" ||
    fail "Orca found a speech synthesizer; this session must run without one"
name=$(cat "/proc/$orca/comm")
[ "$name" = veltrano-orca ] || fail "Orca runs as $name, where any orca --replace would end it"
echo "Orca $("$here/veltrano-orca" --version 2>/dev/null) ready after $((SECONDS - started)) s as $name," \
    "$ORCA_LAYOUT layout, log $ORCA_LOG"

export ORCA_LOG QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
status=0
"$@" || status=$?
kill -0 "$orca" 2>/dev/null || fail "Orca ended during the session"
kill -0 "$openbox" 2>/dev/null || fail "the window manager ended during the session"
exit "$status"
