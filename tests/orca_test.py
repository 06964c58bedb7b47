#!/usr/bin/python3
"""What a screen reader user hears: the program driven by its keys under the real Orca.

Usage: orca_session.sh /usr/bin/python3 orca_test.py PROGRAM HOST PANELPLACE, where HOST is the
program with a key that makes its surface fail (tests/orcahost.cpp) and PANELPLACE the build's
tools/panelplace, which tells where the controls are. What the field holds at a point is asked
of the program itself (veltrano --export FIELD.csv VIEW). The session gives the X server,
the window manager, D-Bus and Orca, and names Orca's debug log in ORCA_LOG. This test starts
the program, closes the splash with a click, presses keys with xdotool and reads, after each
key, what Orca said: the utterances its log records as "SPEECH OUTPUT: '...'", without the
echo of the key itself. It checks the Tab round, then what each command makes Orca say, then
that Orca's own keys reach Orca and leave the view as it was (read back with Ctrl+C from the
clipboard). With ORCA_LAYOUT=laptop (Orca's laptop layout, which the session gives) it checks
only the keys of that layout.
"""

import os
import re
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from a11y_test import HOT_AREAS  # noqa: E402  the names of the hot areas live there

# An utterance that names a control of the main window, as focus gives it ("Exit push button.").
CONTROL_NAMED = rf"^({'|'.join(re.escape(n) for n in HOT_AREAS + ['Overview map', '3D view'])}) "

# One utterance per line: "HH:MM:SS.ffffff - SPEECH OUTPUT: 'text'" and the voice it would use.
# The echo of a key ends in a space inside the quotes ("tab ", "left control ").
UTTERANCE = re.compile(r" - SPEECH OUTPUT: '(.*)'(?: voice=\S+)?(?: ?\{.*\})?$")
# A complex number as said: "-0.7453 + 0.1127 i", with an ASCII or a typographic minus.
COMPLEX = r"([−-]?\d+(?:\.\d+)?) ?([+−-]) ?(\d+(?:\.\d+)?) ?i\b"
# A key event as Orca logs it: a block that starts "KEYBOARD_EVENT:  type=ATSPI_KEY_PRESSED_EVENT"
# and names the key by its X keysym ("id=65429"), then Orca's decision ("CONSUME:  True (...)").
KEY_EVENT = re.compile(r"^KEYBOARD_EVENT:\s+type=ATSPI_KEY_(PRESSED|RELEASED)_EVENT")
KEY_FIELD = re.compile(r"^\s+(id|modifiers)=(\d+)$")
KEY_CONSUMED = re.compile(r" - CONSUMED?:\s+(True|False)\b")

failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], check=True, capture_output=True, text=True,
                          timeout=30).stdout


class Orca:
    """Orca's log, read from where it was last read."""

    def __init__(self, log):
        self.log = log
        self.offset = 0
        self.everything = []  # all that was said, in order
        self.keys = []  # the key events Orca was given, in order: dicts of type, id, consumed

    def lines(self):
        with open(self.log, encoding="utf-8", errors="replace") as f:
            f.seek(self.offset)
            text = f.read()
        # A line still being written waits for the next read.
        end = text.rfind("\n") + 1
        self.offset += len(text[:end].encode("utf-8", errors="replace"))
        lines = text[:end].splitlines()
        for line in lines:
            found = KEY_EVENT.search(line)
            if found:
                self.keys.append({"type": found.group(1).lower(), "id": None, "consumed": None})
                continue
            if self.keys:
                field = KEY_FIELD.search(line)
                if field and self.keys[-1].get(field.group(1)) is None:
                    self.keys[-1][field.group(1)] = int(field.group(2))
                consumed = KEY_CONSUMED.search(line)
                if consumed:
                    self.keys[-1]["consumed"] = consumed.group(1) == "True"
        return lines

    def skip(self):
        self.lines()

    def said(self, until=None, timeout=2.5, quiet=0.5):
        """What Orca says from now on, without key echoes: until an utterance matches the
        regular expression until (then a little longer for what follows it), or else until
        Orca's log has been quiet for a moment; never longer than timeout seconds."""
        spoken = []
        start = last = time.monotonic()
        logged = False
        while time.monotonic() - start < timeout:
            lines = self.lines()
            if lines:
                logged = True
                last = time.monotonic()
                for line in lines:
                    found = UTTERANCE.search(line)
                    if found and not found.group(1).endswith(" "):
                        spoken.append(found.group(1))
                        self.everything.append(found.group(1))
            now = time.monotonic()
            if until is not None:
                if any(re.search(until, s) for s in spoken) and now - last >= 0.3:
                    break
            elif logged and now - last >= quiet:
                break
            time.sleep(0.05)
        return spoken

    def spoken_after(self, *keys, until=None, timeout=None):
        """Presses the keys (xdotool names) and returns what Orca said after them: until it says
        what until matches (at most 10 s, for a loaded machine), or until it is quiet."""
        self.skip()
        for key in keys:
            xdotool("key", key)
        spoken = self.said(until, timeout or (10 if until else 2.5))
        print(f"     {' '.join(keys)}: {spoken}", flush=True)
        return spoken

    def settle(self, quiet=0.5, timeout=5):
        """Waits until Orca's log has been still for quiet seconds (Orca is idle), or timeout."""
        start = last = time.monotonic()
        while time.monotonic() - start < timeout and time.monotonic() - last < quiet:
            lines = self.lines()
            if lines:
                last = time.monotonic()
            for line in lines:
                found = UTTERANCE.search(line)
                if found and not found.group(1).endswith(" "):
                    self.everything.append(found.group(1))
            time.sleep(0.05)

    def keys_after(self, xdotool_arguments, keysym, timeout=10):
        """Runs xdotool with the arguments and returns the key events Orca was given until it
        has had the release of keysym (the key then is done with), or until timeout seconds."""
        self.skip()
        first = len(self.keys)
        xdotool(*xdotool_arguments)
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            self.said(timeout=0.2, quiet=0.1)
            if any(k["type"] == "released" and same_key(k["id"], keysym) for k in self.keys[first:]):
                break
        return self.keys[first:]


def same_key(keysym, wanted):
    """Whether an X keysym is the one wanted; a letter in either case."""
    if keysym is None:
        return False
    if keysym < 0x80 and wanted < 0x80:
        return chr(keysym).lower() == chr(wanted).lower()
    return keysym == wanted


def numbers(pattern, spoken):
    """The groups of the first match of pattern in what was spoken, or None."""
    for s in spoken:
        found = re.search(pattern, s)
        if found:
            return found.groups()
    return None


def value(text):
    return float(text.replace("−", "-"))


def complex_at(pattern, spoken):
    """The complex number that pattern (containing COMPLEX) finds, and the size of the last
    digit it was said with; or (None, None)."""
    groups = numbers(pattern, spoken)
    if groups is None:
        return None, None
    re_text, sign, im_text = groups[-3:]
    im = value(im_text) * (-1 if sign in "−-" else 1)
    digits = max(len(t.partition(".")[2]) for t in (re_text, im_text))
    return complex(value(re_text), im), 10.0**-digits


def near(said, unit, point, slack):
    """Whether a complex number said to the given last digit is point, give or take slack."""
    return said is not None and abs(said.real - point.real) <= slack + unit / 2 \
        and abs(said.imag - point.imag) <= slack + unit / 2


# The figures of the program that the checks below are held against.
DEFAULT_MIN = complex(-2, -2)  # the default view window: -2 to 2 on both axes
DEFAULT_WIDTH = 4.0
SHIFT_STEP = 8  # map pixels per arrow with Shift


def place(name):
    """Where the program's panel layout puts a control: left, top, width, height."""
    return tuple(int(n) for n in subprocess.run([sys.argv[3], name], capture_output=True, text=True,
                                                check=True, timeout=10).stdout.split())


def middle(name):
    left, top, width, height = place(name)
    return left + width // 2, top + height // 2


class Field:
    """The field of a view as the program exports it (veltrano --export FIELD.csv VIEW): the
    sample at each row and column, its point, its passes (None when it does not escape within
    the limit) and its height."""

    def __init__(self, program, view):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "view.veltrano")
            with open(path, "w", encoding="utf-8") as file:
                file.write(view)
            csv = os.path.join(folder, "field.csv")
            subprocess.run([program, "--export", csv, path], check=True, timeout=60)
            with open(csv, encoding="ascii") as file:
                lines = file.read().splitlines()
        self.limit = int(lines[0].removeprefix("# limit "))
        self.samples = {}
        for line in lines[2:]:
            row, column, re_, im, passes, _, height = line.split(",")
            self.samples[int(row), int(column)] = (complex(float(re_), float(im)),
                                                   int(passes) if passes else None, int(height))

    def under(self, pixel):
        """The sample a press on a pixel of the map zooms at: the map's pixel u, v shows grid
        point 2u, 2v, and a press zooms at that one."""
        left, top, _, _ = place("map")
        return self.samples[2 * (pixel[1] - top), 2 * (pixel[0] - left)]


def close_splash(process, orca):
    """Waits for the splash of a program just started and closes it with a click."""
    end = time.monotonic() + 20
    while time.monotonic() < end:
        try:
            splash = xdotool("search", "--onlyvisible", "--pid", str(process.pid)).split()[0]
            break
        except subprocess.CalledProcessError:
            time.sleep(0.1)
    else:
        return check(False, "the splash shows")
    orca.skip()
    xdotool("mousemove", "--window", splash, "100", "100", "click", "1")
    xdotool("mousemove", "0", "0")  # no tool tip where the pointer rests
    return True


# Orca's own keys, as a table: what the key is to a person, the xdotool arguments that press it
# with the program focused, and the X keysym Orca is given. Orca takes each for itself: on the
# desktop layout the keypad reviews the screen (7, 8, 9 lines, 4, 6 words, 2 characters, + says
# everything, − turns flat review on and off); on the laptop layout Caps Lock is the Orca
# modifier and Caps Lock+L the next word. Num Lock is off, as X starts, so the keypad gives the
# keysyms Orca binds (KP_Home for 7). Orca must hear each press, and the view must stay.
ORCA_KEYS = {
    "desktop": [
        ("keypad 7", ["key", "KP_Home"], 0xFF95),
        ("keypad 9", ["key", "KP_Prior"], 0xFF9A),
        ("keypad 3", ["key", "KP_Next"], 0xFF9B),
        ("keypad 8", ["key", "KP_Up"], 0xFF97),
        ("keypad 2", ["key", "KP_Down"], 0xFF99),
        ("keypad 4", ["key", "KP_Left"], 0xFF96),
        ("keypad 6", ["key", "KP_Right"], 0xFF98),
        ("keypad +", ["key", "KP_Add"], 0xFFAB),
        ("keypad − (flat review on)", ["key", "KP_Subtract"], 0xFFAD),
        ("keypad − (flat review off)", ["key", "KP_Subtract"], 0xFFAD),
    ],
    "laptop": [
        ("Caps Lock+L", ["keydown", "Caps_Lock", "key", "l", "keyup", "Caps_Lock"], ord("l")),
    ],
}


class Program:
    """The program started with its standard error read as it comes (and passed on): Qt's
    accessibility bridge says there when it gave up waiting for the screen reader."""

    # Qt's bridge waits 100 ms for the screen reader's answer to a key, then gives the key to
    # the program (and says so); on a loaded machine that is Orca's keys going to the program.
    GAVE_UP = "QSpiApplication::keyEventError"

    def __init__(self, path):
        self.process = subprocess.Popen([path], env=dict(os.environ, QT_QPA_PLATFORM="xcb"),
                                        stderr=subprocess.PIPE, text=True, errors="replace")
        self.gave_up = 0
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stderr:
            if self.GAVE_UP in line:
                self.gave_up += 1
            sys.stderr.write(line)
            sys.stderr.flush()


def view_text(orca):
    """The view as the program keeps it: Ctrl+C, then the text on the clipboard; None when the
    program did not say it copied it."""
    spoken = orca.spoken_after("ctrl+c", until=r"\bview copied\b")
    if not any("view copied" in s for s in spoken):
        return None
    return subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                          text=True, timeout=10).stdout


def put_back(orca, view):
    """Shows a view again: its text on the clipboard, then Ctrl+V."""
    subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=view, text=True, check=True,
                   timeout=10)
    orca.spoken_after("ctrl+v", until=r"\bpasted view\b", timeout=20)
    return view_text(orca)


def orca_keys_stay_with_orca(orca, layout, program, attempts=3):
    """Presses each of Orca's keys of the layout and checks that Orca was given the press and
    that the view the program keeps is the one before it. Where the view changed because Qt's
    bridge gave up waiting for Orca (a loaded machine), the view is put back and the key pressed
    again, up to attempts times; a change without that is the program's."""
    before = view_text(orca)
    check(before is not None and before.startswith("{"), "Ctrl+C puts the view on the clipboard")
    for name, arguments, keysym in ORCA_KEYS[layout]:
        for attempt in range(attempts):
            # Orca should not be busy with what came before when the key comes.
            orca.settle()
            gave_up = program.gave_up
            heard = orca.keys_after(arguments, keysym)
            after = view_text(orca)
            late = program.gave_up > gave_up
            if after == before or not late or attempt + 1 == attempts or before is None:
                break
            print(f"     {name}: Qt's bridge gave the key to the program before Orca answered;"
                  " the view is put back and the key pressed again", flush=True)
            if put_back(orca, before) != before:
                break
        pressed = [k for k in heard if k["type"] == "pressed" and same_key(k["id"], keysym)]
        print(f"     {name}: Orca was given {[(k['type'], hex(k['id'] or 0), k['consumed']) for k in heard]}",
              flush=True)
        check(pressed != [], f"{name}: Orca hears the press, before the program")
        check(any(k["consumed"] for k in pressed), f"{name}: Orca keeps it for itself")
        check(after is not None and after == before, f"{name}: the view stays as it was")
        if after is not None:
            before = after


def main_window_focus(orca, process):
    """What Orca says once the main window has come after the splash: until it names a control
    of the main window (the splash's own late words, "Veltrano dialog.", are not the window).
    When it says nothing, what the screen holds is told, so that a failure explains itself."""
    said = orca.said(until=CONTROL_NAMED, timeout=30, quiet=1.0)
    if not said:
        print(f"     nothing said after the splash; {screen_state(process)}; {screenshot()}",
              flush=True)
    return said


def screenshot():
    """The screen as a picture beside the kept log (ORCA_KEEP_LOG), or where it would be."""
    kept = os.environ.get("ORCA_KEEP_LOG")
    if not kept:
        return "no picture of the screen (ORCA_KEEP_LOG is not set)"
    picture = os.path.splitext(kept)[0] + "-screen.png"
    try:
        subprocess.run(["import", "-window", "root", picture], check=True, timeout=20,
                       capture_output=True)
    except (OSError, subprocess.CalledProcessError, subprocess.TimeoutExpired) as error:
        return f"no picture of the screen ({error})"
    return f"the screen: {picture}"


def screen_state(process):
    """The program's windows on screen and the window that has the keys, in words."""
    def run(*arguments):
        try:
            return xdotool(*arguments).split()
        except (subprocess.CalledProcessError, subprocess.TimeoutExpired):
            return []

    def name(window):
        return " ".join(run("getwindowname", window)) or "(no name)"

    shown = [f"{window} {name(window)}" for window in
             run("search", "--onlyvisible", "--pid", str(process.pid))]
    active = run("getactivewindow")
    return (f"the program's windows on screen: {shown or 'none'}; the keys go to "
            f"{(active[0] + ' ' + name(active[0])) if active else 'no window'}; the program "
            f"{'runs' if process.poll() is None else 'ended with ' + str(process.poll())}")


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()


def laptop(program, orca, started):
    """Orca's laptop layout: its keys with Caps Lock are Orca's; the program's own keys work."""
    started_program = Program(program)
    veltrano = started_program.process
    try:
        if close_splash(veltrano, orca):
            first = main_window_focus(orca, veltrano)
            print(f"     after the splash: {first}", flush=True)
            check(any(s.startswith("3D view ") for s in first), "the main window comes, on the 3D view")
            orca_keys_stay_with_orca(orca, "laptop", started_program)
            mode = r"\b(linear|logarithmic)\b"
            spoken = orca.spoken_after("l", until=mode)
            check(any(re.search(mode, s) for s in spoken), "L alone still switches the calculation mode")
        check(veltrano.poll() is None, "the program still runs")
    finally:
        stop(veltrano)
    print(f"the session took {time.monotonic() - started:.0f} s")
    print(f"{len(failures)} failed" if failures else "all checks passed")
    return 1 if failures else 0


def main():
    program = sys.argv[1]
    orca = Orca(os.environ["ORCA_LOG"])
    started = time.monotonic()
    layout = os.environ.get("ORCA_LAYOUT", "desktop")
    print(f"== Orca hears the program (Orca's {layout} layout)")
    check("Screen reader on." in orca.said(timeout=3), "Orca's log records what it says")
    if layout != "desktop":
        return laptop(program, orca, started)

    started_program = Program(program)
    veltrano = started_program.process
    try:
        if not close_splash(veltrano, orca):
            return 1
        first = main_window_focus(orca, veltrano)
        print(f"     after the splash: {first}", flush=True)
        check(first != [], "Orca speaks when the main window comes")
        # The first Space and Enter after the splash press nothing.
        orca.spoken_after("space", "Return")
        check(veltrano.poll() is None, "the first Space and Enter after the splash leave the program running")

        # One Tab round: every stop speaks its name and returns to the first.
        names = sorted(HOT_AREAS + ["Overview map", "3D view"], key=len, reverse=True)
        round_ = []
        closed = False
        for _ in range(len(names) + 1):
            spoken = orca.spoken_after("Tab", until=CONTROL_NAMED)
            name = next((n for s in spoken for n in names if s.startswith(n + " ")), None)
            check(name is not None, f"Tab: Orca names a known control ({spoken})")
            closed = name is not None and name in round_[:1]
            if name is None or closed:
                break
            round_.append(name)
        for name in HOT_AREAS + ["Overview map"]:
            check(round_.count(name) == 1, f"Tab round: {name} once")
        check(closed, f"Tab round: back at the first stop after {len(round_)} stops")

        print("== Orca says what each key did (to be worded by the program)")
        focused = [s for s in first if any(s.startswith(n + " ") for n in names)]
        check(focused[:1] != [] and focused[0].startswith("3D view "),
              f"the first focus after the splash is the 3D view ({focused[:1]})")
        check("3D view" in round_, "the 3D view is in the Tab round")

        def says(keys, pattern, what, timeout=10):
            spoken = orca.spoken_after(*keys, until=pattern, timeout=timeout)
            check(any(re.search(pattern, s) for s in spoken), f"{what}: /{pattern}/")
            return spoken

        def focus(name):
            for _ in range(len(names) + 1):
                spoken = orca.spoken_after("Tab", until=CONTROL_NAMED)
                if any(s.startswith(name + " ") for s in spoken):
                    return True
            return check(False, f"Tab reaches {name}")

        says(["Left"], r"\bangle 350 ?°", "Left turns the camera to angle 350")
        if focus("Increase display zoom factor"):
            says(["space"], r"\bdistance 220\b", "the zoom hot area moves the camera to distance 220")
        says(["Prior"], r"\biterations 30\b", "Page Up sets quality 30")
        says(["l"], r"\blinear\b", "L sets the linear mode")
        created = says(["ctrl+Return"], r"\bwidth 4\b", "CREATE says it is done, with the width", timeout=20)
        centre, unit = complex_at(r"\bcentre " + COMPLEX, created)
        check(near(centre, unit, DEFAULT_MIN + complex(DEFAULT_WIDTH, DEFAULT_WIDTH) / 2, 0),
              f"CREATE says the centre 0 + 0 i (said {centre})")
        shown = view_text(orca)
        check(shown is not None, "Ctrl+C copies the view just created")

        # The map: the point the crosshair zooms at, and what the field holds there.
        if shown is not None and focus("Overview map"):
            field = Field(program, shown)
            check(field.limit == 30, f"the field is sampled with 30 passes (the export says {field.limit})")
            disc = middle("disc")
            for keys, pixel in ((["shift+Right"], (disc[0] + SHIFT_STEP, disc[1])),
                                (["shift+Left"], disc)):
                spoken = orca.spoken_after(*keys, until=COMPLEX)
                point, n, height = field.under(pixel)
                said, unit = complex_at(COMPLEX, spoken)
                check(near(said, unit, point, 0), f"{keys[0]}: the crosshair is at {point:.4f} (said {said})")
                if n is not None:
                    check(numbers(rf"\bescapes after {n} iterations?, height {height}\b", spoken) is not None,
                          f"{keys[0]}: escapes after {n} iterations, height {height}")
                else:
                    check(numbers(r"\bno escape within 30 iterations\b", spoken) is not None,
                          f"{keys[0]}: no escape within 30 iterations")
            # Enter zooms in by 2 at the crosshair: the window about -0.98675 to 1.01325.
            zoomed = says(["Return"], r"\bwidth 2\b", "Enter zooms in to width 2", timeout=20)
            centre, unit = complex_at(r"\bcentre " + COMPLEX, zoomed)
            check(near(centre, unit, complex(0.01325, 0.01325), 0.00001),
                  f"the zoom says the centre 0.01325 + 0.01325 i (said {centre})")

        print("== Orca's own keys are Orca's: the program leaves them alone")
        if focus("3D view"):
            orca_keys_stay_with_orca(orca, "desktop", started_program)
        # A click on the 3D view gives it the keys: they come to the window, not to the
        # drawing surface inside it.
        window = xdotool("getactivewindow").strip()
        xdotool("mousemove", "--window", window, *map(str, middle("GL")), "click", "1")
        xdotool("mousemove", "0", "0")
        says(["Right"], r"\bangle \d+ ?°", "after a click on the 3D view, Right turns the camera")

        check(veltrano.poll() is None, "the program still runs")
    finally:
        stop(veltrano)

    # A surface that fails: the program with a key that breaks its drawing (the test host).
    print("== Orca reads the error box as the dialog it is")
    host = subprocess.Popen([sys.argv[2]], env=dict(os.environ, QT_QPA_PLATFORM="xcb"))
    try:
        if close_splash(host, orca):
            orca.said(until="camera at", timeout=15, quiet=1.0)
            spoken = orca.spoken_after("F12", until=r"\bOK\b", timeout=20)
            check(any(re.search(r"\b(alert|dialog)\b.*GL reports error", s) for s in spoken),
                  "the box is spoken as an alert titled GL reports error")
            check("invalid enumerant." in spoken, "and its text, the surface's error")
            after = orca.spoken_after("Return", until="angle 10", timeout=15)
            check(any("angle 10" in s for s in after), "closed, the frame is drawn and said")
    finally:
        stop(host)

    # Orca names the window whenever it becomes active (after the splash, after the box); when
    # the focus event comes first it may say only the focus, so the whole session is asked.
    check(any(s.startswith("Veltrano frame") for s in orca.everything),
          "the main window is a frame named Veltrano")
    print(f"the session took {time.monotonic() - started:.0f} s")
    print(f"{len(failures)} failed" if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
