#!/usr/bin/python3
"""The program as a screen reader meets it, through AT-SPI (pyatspi).

Usage: a11y_test.py PROGRAM SCREEN_CENTRE MAP, under an X server and a D-Bus session of its
own (a11y_test.sh provides both, and the screen places: "X,Y" and "LEFT,TOP,WIDTH,HEIGHT"). It finds every control by name, checks that none has an unknown role and that
the hot areas are focusable, presses hot areas and the overview map's actions, and reads the
markers' values and the lamps' states back.
"""

import os
import subprocess
import sys
import time

import pyatspi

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
ROLES = {name: "push button" for name in HOT_AREAS}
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


def main():
    program = sys.argv[1]
    centre = sys.argv[2].split(",")
    left, top, width, height = sys.argv[3].split(",")
    crop = f"{width}x{height}+{left}+{top}"
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    veltrano = subprocess.Popen([program], env=environment)
    try:
        # The splash first: a click closes it.
        time.sleep(1.5)
        subprocess.run(["xdotool", "mousemove", centre[0], centre[1], "click", "1"], check=True)
        check(wait_for(lambda: "Create and render fractal" in controls(), 20), "the main window is on the bus")
        found = controls()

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
        for name in ("Creation progress", "Rendering progress"):
            if name in found:
                check(action_names(found[name]) == [], f"{name}: no actions ({action_names(found[name])})")

        # The markers carry their setting; a press of a hot area moves them.
        quality = found["Fractal recursion depth"]
        check(value(quality) == 0, "quality marker at 0 of 10")
        press(found["Increases fractal recursion depth"], "Press")
        check(wait_for(lambda: value(quality) == 1), "quality up: the marker reads 1")
        zoom = found["Display zoom factor"]
        check({"Increase", "Decrease"} <= set(action_names(zoom)), f"zoom marker actions: {action_names(zoom)}")
        press(zoom, "Increase")  # a screen reader's slider step runs the zoom command
        check(wait_for(lambda: value(zoom) == 1), "zoom marker increased: the marker reads 1")

        # The lamps carry their state.
        lamp = found["Linear calculation mode"]
        check(not lamp.getState().contains(pyatspi.STATE_CHECKED), "linear lamp off at start")
        press(found["Toggles calculation mode (linear or logarithmic)"], "Press")
        check(wait_for(lambda: lamp.getState().contains(pyatspi.STATE_CHECKED)), "linear lamp on after the toggle")

        # The 3D view states its camera, and a press of a camera command changes it.
        view = found["3D view"]
        check("angle 0 degrees" in view.description, f"3D view description: {view.description}")
        press(found["Turn right display point of view"], "Press")
        check(wait_for(lambda: "angle 10 degrees" in view.description), "turned right: the view says angle 10")

        # The overview map zooms by its own actions.
        disc = found["Overview map"]
        check({"Zoom in", "Zoom out"} <= set(action_names(disc)), f"overview map actions: {action_names(disc)}")
        before = subprocess.run(["import", "-window", "root", "-crop", crop, "ppm:-"],
                                capture_output=True, check=True).stdout
        press(disc, "Zoom in")
        check(wait_for(lambda: subprocess.run(["import", "-window", "root", "-crop", crop, "ppm:-"],
                                              capture_output=True, check=True).stdout != before),
              "the overview map's zoom in shows a new field")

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
