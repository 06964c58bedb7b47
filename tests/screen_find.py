#!/usr/bin/python3
"""Finds a picture on the screen of this X display, exactly, pixel for pixel.

Usage: screen_find.py IMAGE [LEFT TOP WIDTH HEIGHT]: the part of IMAGE given (the whole by
default) is looked for on a screenshot of the root window; prints "X Y", where the image's own
origin lies on the screen, and exits 0; exits 1 when it is nowhere.
"""

import subprocess
import sys


def ppm(arguments):
    data = subprocess.run(arguments + ["-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
    # P6 <width> <height> <maxval> then the pixels; the header has no comments here.
    fields = data.split(maxsplit=4)
    width, height = int(fields[1]), int(fields[2])
    pixels = fields[4]
    return width, height, [pixels[row * width * 3:(row + 1) * width * 3] for row in range(height)]


def main():
    image = sys.argv[1]
    part = [int(v) for v in sys.argv[2:6]] if len(sys.argv) >= 6 else None
    screen_w, screen_h, screen = ppm(["import", "-window", "root"])
    crop = ["-crop", f"{part[2]}x{part[3]}+{part[0]}+{part[1]}", "+repage"] if part else []
    patch_w, patch_h, patch = ppm(["convert", image] + crop)
    left, top = (part[0], part[1]) if part else (0, 0)
    first = patch[0]
    for y in range(screen_h - patch_h + 1):
        row = screen[y]
        x = row.find(first)
        while x >= 0:
            if x % 3 == 0 and all(screen[y + r][x:x + patch_w * 3] == patch[r] for r in range(1, patch_h)):
                print(x // 3 - left, y - top)
                return 0
            x = row.find(first, x + 1)
    return 1


if __name__ == "__main__":
    sys.exit(main())
