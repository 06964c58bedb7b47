#!/usr/bin/python3
"""The program as a screen reader meets it, through AT-SPI (pyatspi).

Usage: a11y_test.py PROGRAM SCREEN_CENTRE MAP, under an X server and a D-Bus session of its
own (a11y_test.sh provides both, and the screen places: "X,Y" and "LEFT,TOP,WIDTH,HEIGHT").
It finds every control by name and checks its role, its place, its value and range; it presses
hot areas, the markers' steps and the overview map's actions, and reads back what changed: the
markers' values, the toggles' and lamps' states, the camera the 3D view describes and the
window the overview map describes. It listens on the bus, as a screen reader does, for what the
program announces after its keys.
"""

import os
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

HOT_AREAS = [
    "Exit",
    "Toggles calculation mode (linear or logarithmic)",
    "Toggles value mapping (flat or elevated)",
    "Increases fractal recursion depth",
    "Decreases fractal recursion depth",
    "Increase display zoom factor",
    "Decrease display zoom factor",
    "Lower display point of view",
    "Raise display point of view",
    "Turn right display point of view",
    "Turn left display point of view",
    "Create and render fractal",
    "Render display",
]
TOGGLES = ["Toggles calculation mode (linear or logarithmic)",
           "Toggles value mapping (flat or elevated)"]
ROLES = {name: "check box" if name in TOGGLES else "push button" for name in HOT_AREAS}
ROLES.update({
    "Fractal recursion depth": "slider",
    "Display zoom factor": "slider",
    "Linear calculation mode": "check box",
    "Elevated surface": "check box",
    "Creating fractal": "check box",
    "Rendering display": "check box",
    "Creation progress": "progress bar",
    "Rendering progress": "progress bar",
    "3D view": "image",
    "Overview map": "image",
})
# The lamps' places in the window, lit or not: left, top, width, height.
LAMPS = {
    "Linear calculation mode": (537, 320, 9, 10),
    "Elevated surface": (555, 250, 9, 10),
    "Creating fractal": (580, 14, 9, 12),
    "Rendering display": (80, 15, 9, 10),
}

failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def wait_for(predicate, seconds=10.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            if predicate():
                return True
        except Exception:  # the tree may be changing under us
            pass
        time.sleep(0.1)
    return False


class Announcements:
    """What the program announces, as a screen reader hears it on the bus: the name of its
    notification each time the notification is shown ("object:state-changed:showing")."""

    def __init__(self):
        self.heard = []
        pyatspi.Registry.registerEventListener(self.shown, "object:state-changed:showing")

    def shown(self, event):
        try:
            if event.detail1 == 1 and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
                self.heard.append(event.source.name)
        except Exception:  # the notification may be gone
            pass

    def after(self, key, seconds=10.0):
        """Presses key (an xdotool name) and returns what is announced after it: the events
        are delivered while the main loop runs, until one comes and a moment has passed."""
        first = len(self.heard)
        subprocess.run(["xdotool", "key", key], check=True)
        context = GLib.MainContext.default()
        end = time.monotonic() + seconds
        quiet_from = None
        while time.monotonic() < end:
            while context.pending():
                context.iteration(False)
            if len(self.heard) > first and quiet_from is None:
                quiet_from = time.monotonic()
            if quiet_from is not None and time.monotonic() - quiet_from > 0.3:
                break
            time.sleep(0.02)
        return self.heard[first:]


def walk(accessible):
    yield accessible
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def find_application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name.lower() == "veltrano":
            return app
    return None


def controls():
    app = find_application()
    return {a.name: a for a in walk(app)} if app is not None else {}


def press(accessible, action_name):
    action = accessible.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == action_name:
            return action.doAction(i)
    raise LookupError(f"{accessible.name} has no action {action_name}")


def action_names(accessible):
    try:
        action = accessible.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def value(accessible):
    return accessible.queryValue().currentValue


def extents(accessible):
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (box.x, box.y, box.width, box.height)


def described_width(disc):
    """The width of the window that the overview map describes."""
    match = re.search(r"width ([0-9.e+-]+)", disc.description)
    return float(match.group(1)) if match else None


def main():
    program = sys.argv[1]
    centre = sys.argv[2].split(",")
    left, top, width, height = sys.argv[3].split(",")
    crop = f"{width}x{height}+{left}+{top}"
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    announcements = Announcements()
    veltrano = subprocess.Popen([program], env=environment)
    try:
        # The splash first: a click closes it.
        time.sleep(1.5)
        subprocess.run(["xdotool", "mousemove", centre[0], centre[1], "click", "1"], check=True)
        check(wait_for(lambda: "Create and render fractal" in controls(), 20), "the main window is on the bus")
        found = controls()

        application = find_application()
        frame = application.getChildAtIndex(0)
        check(frame.getRoleName() == "frame" and frame.name == "Veltrano",
              f"the window is the frame Veltrano ({frame.getRoleName()} {frame.name!r})")
        for name, role in ROLES.items():
            accessible = found.get(name)
            check(accessible is not None, f"found by name: {name}")
            if accessible is None:
                continue
            check(accessible.getRole() != pyatspi.ROLE_UNKNOWN, f"{name}: a known role")
            check(accessible.getRoleName() == role, f"{name}: {role} (is {accessible.getRoleName()})")
        for name in HOT_AREAS:
            if name in found:
                check(found[name].getState().contains(pyatspi.STATE_FOCUSABLE), f"{name}: focusable")

        # The lamps sit in their places whether lit or not.
        fx, fy, _, _ = extents(frame)
        for name, (left, top, width, height) in LAMPS.items():
            got = extents(found[name])
            check(got == (fx + left, fy + top, width, height),
                  f"{name}: in its place {(left, top, width, height)} (is {got}, window at {fx},{fy})")

        # The progress bars are progress bars with a value from 0 to their length.
        for name, length in (("Creation progress", 25), ("Rendering progress", 24)):
            bar = found[name].queryValue()
            check((bar.minimumValue, bar.maximumValue, bar.currentValue) == (0, length, 0),
                  f"{name}: 0 of 0..{length} (is {bar.currentValue} of {bar.minimumValue}..{bar.maximumValue})")
            if "Increase" in action_names(found[name]):  # Qt's bridge offers it on any value
                press(found[name], "Increase")
                time.sleep(0.3)
                check(bar.currentValue == 0, f"{name}: a screen reader's increase changes nothing")

        # The markers carry their setting's values and ranges; a press of a hot area, or the
        # slider's own step, moves them.
        quality = found["Fractal recursion depth"]
        q = quality.queryValue()
        check((q.minimumValue, q.maximumValue, q.minimumIncrement) == (20, 120, 10),
              f"quality marker 20..120 by 10 (is {q.minimumValue}..{q.maximumValue} by {q.minimumIncrement})")
        check(value(quality) == 20, f"quality marker at 20 (is {value(quality)})")
        check(quality.description == "iterations 20", f"quality marker says {quality.description!r}")
        press(found["Increases fractal recursion depth"], "Press")
        check(wait_for(lambda: value(quality) == 30), "quality up: the marker reads 30")
        check(wait_for(lambda: quality.description == "iterations 30"), "quality up: the marker says iterations 30")
        zoom = found["Display zoom factor"]
        z = zoom.queryValue()
        check((z.minimumValue, z.maximumValue, z.minimumIncrement) == (200, 400, 20),
              f"zoom marker 200..400 by 20 (is {z.minimumValue}..{z.maximumValue} by {z.minimumIncrement})")
        check({"Increase", "Decrease"} <= set(action_names(zoom)), f"zoom marker actions: {action_names(zoom)}")

        # The toggles and the lamps carry the mode.
        lamp = found["Linear calculation mode"]
        toggle = found[TOGGLES[0]]
        check(not lamp.getState().contains(pyatspi.STATE_CHECKED), "linear lamp off at start")
        check(not toggle.getState().contains(pyatspi.STATE_CHECKED), "linear toggle unchecked at start")
        press(toggle, "Press")
        check(wait_for(lambda: lamp.getState().contains(pyatspi.STATE_CHECKED)), "linear lamp on after the toggle")
        check(wait_for(lambda: toggle.getState().contains(pyatspi.STATE_CHECKED)), "linear toggle checked after it")

        # The 3D view describes the camera it shows, after each kind of camera command.
        view = found["3D view"]
        check("angle 0°, height 100, distance 200" in view.description, f"3D view description: {view.description}")
        press(found["Turn right display point of view"], "Press")
        check(wait_for(lambda: "angle 10°, height 100, distance 200" in view.description),
              f"turned right: the view says angle 10 ({view.description})")
        press(found["Raise display point of view"], "Press")
        check(wait_for(lambda: "angle 10°, height 105, distance 200" in view.description),
              f"raised: the view says height 105 ({view.description})")
        press(zoom, "Increase")  # a screen reader's slider step runs the zoom command
        check(wait_for(lambda: value(zoom) == 220), "zoom marker increased: the marker reads 220")
        check(wait_for(lambda: "angle 10°, height 105, distance 220" in view.description),
              f"zoomed: the view says distance 220 ({view.description})")

        # The overview map zooms by its own actions: in makes the window narrower, out wider.
        disc = found["Overview map"]
        names = action_names(disc)
        check({"Zoom in at the crosshair", "Zoom out at the crosshair"} <= set(names),
              f"overview map actions: {names}")
        check(wait_for(lambda: described_width(disc) == 4), f"the map describes its window: {disc.description}")
        before = subprocess.run(["import", "-window", "root", "-crop", crop, "ppm:-"],
                                capture_output=True, check=True).stdout
        press(disc, "Zoom in at the crosshair")
        check(wait_for(lambda: described_width(disc) == 2), f"zoom in: the window is narrower ({disc.description})")
        check(wait_for(lambda: subprocess.run(["import", "-window", "root", "-crop", crop, "ppm:-"],
                                              capture_output=True, check=True).stdout != before),
              "the overview map's zoom in shows a new field")
        press(disc, "Zoom out at the crosshair")
        check(wait_for(lambda: described_width(disc) == 4), f"zoom out: the window is wider ({disc.description})")

        # A key's result is announced: the notification reaches the bus with the words.
        for name, key, words in (("Page Up", "Prior", "iterations 40"), ("E", "e", "elevated")):
            heard = announcements.after(key)
            check(words in heard, f"{name}: the bus carries the announcement {words!r} (heard {heard})")

        press(found["Exit"], "Press")
        veltrano.wait(10)
        check(veltrano.returncode == 0, f"Exit ends the program with code 0 (code {veltrano.returncode})")
    finally:
        if veltrano.poll() is None:
            veltrano.kill()
    print(f"{len(failures)} failed" if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
