"""Usage: check_chart_render.py CHART.svg RENDER.png...: each rendering of the chart (librsvg,
a browser) shows its shapes where the SVG puts them, in their colours, at the SVG's size."""

import re
import sys

import matplotlib.image as mpimg

COLOURS = {"daylight": "#fff3c4", "polar-day": "#ffe27a", "polar-night": "#0c1424"}


def rgb(hex_colour):
    return tuple(int(hex_colour[i:i + 2], 16) / 255 for i in (1, 3, 5))


def main():
    svg = open(sys.argv[1]).read()
    width, height = (float(v) for v in re.search(r'<svg [^>]*width="([\d.]+)" height="([\d.]+)"',
                                                  svg).groups())
    # Grid lines lie over the shapes: sample each shape where no line crosses it.
    across, down = [], []
    for m in re.finditer(r'<line x1="([\d.]+)" y1="([\d.]+)" x2="([\d.]+)" y2="([\d.]+)"', svg):
        x1, y1, x2, y2 = (float(v) for v in m.groups())
        (across if y1 == y2 else down).append(y1 if y1 == y2 else x1)
    shapes = []  # (kind, x, y) of a pixel inside the shape, away from every line
    for kind in COLOURS:
        for m in re.finditer(r'<rect class="%s" x="([\d.]+)" y="([\d.]+)" width="([\d.]+)" '
                             r'height="([\d.]+)"' % kind, svg):
            x, y, w, h = (float(v) for v in m.groups())
            cx = x + w / 2
            if w < 2 or h < 8 or any(abs(cx - d) < 3 for d in down):
                continue
            ys = [y + 3 + k for k in range(int(h) - 6)]
            cy = max(ys, key=lambda v: min([abs(v - a) for a in across] or [99]))
            if min([abs(cy - a) for a in across] or [99]) >= 3:
                shapes.append((kind, cx, cy))
    if not shapes:
        sys.exit("no shapes to look for in the chart")
    failures = 0
    for path in sys.argv[2:]:
        image = mpimg.imread(path)
        if image.shape[0] != height or image.shape[1] != width:
            print(f"{path}: {image.shape[1]} x {image.shape[0]}, not {width:g} x {height:g}")
            failures += 1
            continue
        wrong = 0
        for kind, cx, cy in shapes[:: max(1, len(shapes) // 200)]:
            got = image[int(cy), int(cx)][:3]
            if max(abs(g - w) for g, w in zip(got, rgb(COLOURS[kind]))) > 0.02:
                wrong += 1
                if wrong <= 5:
                    print(f"{path}: {kind} at ({cx:.0f}, {cy:.0f}) shows {got}")
        failures += wrong
        print(f"{path}: checked {min(len(shapes), 200)} shapes, {wrong} in the wrong colour")
    sys.exit(1 if failures else 0)


main()
