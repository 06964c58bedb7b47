#!/usr/bin/env bash
# orca_session.sh COMMAND [ARGS...]: runs COMMAND inside a screen reader session of its own: a
# virtual X server, the openbox window manager, a D-Bus session with the accessibility bus, and
# the real Orca, which speaks through no synthesizer and writes what it would say to its debug
# log. COMMAND finds the log in $ORCA_LOG; Orca logs each utterance as "SPEECH OUTPUT: '...'".
# Fails, never skips, when any part of the session does not start, and when Orca or the window
# manager ends before COMMAND does, and when COMMAND runs longer than ORCA_SESSION_SECONDS (240
# unless given), saying then what still runs. With ORCA_KEEP_LOG=FILE the log is copied to FILE at
# the end.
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
    # Orca's hang check is off: it kills Orca (SIGKILL, "TIMEOUT: something has hung") when a
    # step of its start takes 10 s, which registering with the accessibility registry does on a
    # loaded machine; this session has time limits of its own.
    cat >"$XDG_DATA_HOME/orca/orca-customizations.py" <<'PYTHON'
import orca.debug
import orca.settings

if orca.debug.debugFile:
    orca.debug.debugFile.reconfigure(line_buffering=True)
orca.settings.speechServerFactory = ""
orca.settings.enableBraille = False
orca.settings.timeoutTime = 0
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
    wait 2>/dev/null # without bash's word that Orca was killed: this did it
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
wait_until 30 has_owner org.a11y.Bus || fail "the accessibility bus did not start"

openbox --sm-disable >"$ORCA_LOG.openbox" 2>&1 &
openbox=$!
pids+=("$openbox")
# xprop succeeds whether the property is there or not: the window manager is there once it is.
wm_ready() { [[ $(xprop -root -notype _NET_SUPPORTING_WM_CHECK) == *"window id"* ]]; }
wait_until 30 wm_ready || fail "the window manager did not start ($(cat "$ORCA_LOG.openbox"))"

"$here/veltrano-orca" --debug-file="$ORCA_LOG" >"$ORCA_LOG.out" 2>&1 &
orca=$!
x_answers() { timeout 5 xprop -root -notype _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1; }
# orca_failed WHAT: fails, saying how Orca ended (its exit status, or the signal that ended
# it), what it wrote and the end of its log, and whether the X server still answers.
orca_failed() {
    local how code=0
    if kill -0 "$orca" 2>/dev/null; then
        how="it still runs"
    else
        wait "$orca" 2>/dev/null || code=$?
        orca= # ended and waited for: its number may be another process's now
        how="it ended with status $code"
        if [ "$code" -gt 128 ]; then
            how="it was ended by signal $((code - 128)) (SIG$(kill -l $((code - 128))))"
        fi
    fi
    x_answers || how="$how; the X server does not answer"
    echo "Orca's output:" >&2
    cat "$ORCA_LOG.out" >&2 || true
    echo "The end of Orca's log:" >&2
    tail -n 30 "$ORCA_LOG" >&2 2>/dev/null || true
    fail "$1: $how"
}
# Orca is ready once its event loop runs; it logs this line just before.
ready() { grep -q 'ORCA: Starting registry' "$ORCA_LOG" 2>/dev/null; }
for _ in $(seq 600); do
    ready && break
    kill -0 "$orca" 2>/dev/null || break
    sleep 0.1
done
ready || orca_failed "Orca did not start within 60 s"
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
# COMMAND has a time of its own, short of CTest's, so that a session that stalls says what
# still ran instead of being ended without a word.
limit=${ORCA_SESSION_SECONDS:-240}
status=0
timeout --kill-after=10 "$limit" "$@" || status=$?
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    quiet=$(($(date +%s) - $(stat -c %Y "$ORCA_LOG")))
    kill -0 "$orca" 2>/dev/null && alive="Orca runs" || alive="Orca has ended"
    x_answers && alive="$alive, the X server answers" || alive="$alive, the X server does not answer"
    echo "The end of Orca's log:" >&2
    tail -n 30 "$ORCA_LOG" >&2 2>/dev/null || true
    fail "the session ran out of its $limit s: $alive, and Orca's log was last written $quiet s ago"
fi
kill -0 "$orca" 2>/dev/null || orca_failed "Orca ended during the session"
if ! kill -0 "$openbox" 2>/dev/null; then
    code=0
    wait "$openbox" 2>/dev/null || code=$?
    echo "The window manager's output:" >&2
    cat "$ORCA_LOG.openbox" >&2 || true
    x_answers || code="$code; the X server does not answer"
    fail "the window manager ended during the session: status $code"
fi
exit "$status"
