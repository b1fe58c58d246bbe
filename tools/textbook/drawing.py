"""The figures' drawing: the page's colours and the figures' width, labels, and the shapes a
figure is made of, as movie XML."""
from xml.sax.saxutils import escape

W = 510
LAND = "#f1e6c8"
LAND2 = "#e7e0d0"  # neighbouring countries
SEA = "#cfe3f2"
RIVER = "#2f6fb0"
LAKE = "#3a7fc1"
GREEN = "#a9cf8a"
DARK = "#1a1a1a"
BLUE_INK = "#1f4e79"
RED_INK = "#8b1a1a"
BROWN_INK = "#5a3a12"
FRAME = "#b9c6d3"
PAPER_TINT = "#f3efe4"


def lab(x, y, w, t, align="center", color=DARK, size=16, bold=False):
    b = ' bold="true"' if bold else ""
    return (f'<text x="{x:g}" y="{y:g}" width="{w:g}" font="Simplified Arabic" size="{size}" '
            f'color="{color}" align="{align}"{b}>{escape(t)}</text>')


def sh(*parts):
    return "<shape>" + "".join(parts) + "</shape>"


def rect(x, y, w, h, fill, stroke="none", sw=1, r=0, clip=False):
    rr = f' r="{r:g}"' if r else ""
    cc = ' clip="true"' if clip else ""
    return (f'<rect x="{x:g}" y="{y:g}" w="{w:g}" h="{h:g}"{rr} fill="{fill}" stroke="{stroke}" '
            f'stroke-width="{sw:g}"{cc}/>')


def circle(cx, cy, r, fill, stroke="none", sw=1):
    return f'<circle cx="{cx:g}" cy="{cy:g}" r="{r:g}" fill="{fill}" stroke="{stroke}" stroke-width="{sw:g}"/>'


def ellipse(cx, cy, rx, ry, fill, stroke="none", sw=1):
    return (f'<ellipse cx="{cx:g}" cy="{cy:g}" rx="{rx:g}" ry="{ry:g}" fill="{fill}" '
            f'stroke="{stroke}" stroke-width="{sw:g}"/>')


def line(x1, y1, x2, y2, stroke=DARK, sw=2):
    return f'<line x1="{x1:g}" y1="{y1:g}" x2="{x2:g}" y2="{y2:g}" stroke="{stroke}" stroke-width="{sw:g}"/>'


def poly(points, fill, stroke="none", sw=1):
    pts = " ".join(f"{x:g},{y:g}" for x, y in points)
    return f'<polygon points="{pts}" fill="{fill}" stroke="{stroke}" stroke-width="{sw:g}"/>'


def path(d, stroke=RIVER, sw=4, fill="none"):
    return f'<path d="{d}" fill="{fill}" stroke="{stroke}" stroke-width="{sw:g}"/>'


def arrow(x1, y1, x2, y2, color=BLUE_INK, sw=3):
    """A straight arrow from (x1, y1) to a head at (x2, y2)."""
    import math
    a = math.atan2(y2 - y1, x2 - x1)
    hx, hy = x2 - 12 * math.cos(a), y2 - 12 * math.sin(a)
    nx, ny = -math.sin(a) * 6, math.cos(a) * 6
    return (line(x1, y1, hx, hy, color, sw)
            + poly([(x2, y2), (hx + nx, hy + ny), (hx - nx, hy - ny)], color))


FRAME_RADIUS = 8


def framed(h, fill="#f7f3e8", w=W):
    """The figure's frame: the first figure of its first shape, which cuts all the rest to it."""
    return rect(0, 0, w, h, fill, r=FRAME_RADIUS, clip=True)


def border(h, w=W):
    # Drawn under the frame's clip, so only its inner half, 1.5 wide, shows.
    return rect(0, 0, w, h, "none", FRAME, 3, FRAME_RADIUS)


def north(x, y):
    return [sh(arrow(x, y + 44, x, y, DARK, 2.5)), lab(x - 35, y + 46, 70, "الشمال", size=15)]




def pts(points):
    return " ".join(f"{x:g},{y:g}" for x, y in points)


def polyline(points, stroke=RIVER, sw=3):
    return path("M" + " L".join(f"{x:g},{y:g}" for x, y in points), stroke, sw)


def mirrored(parts, w=W):
    """A figure's parts flipped left for right, so that it reads from the right as the text does;
    labels keep their letters and move to the mirrored place, their alignment swapped."""
    import re
    swap = {"left": "right", "right": "left"}

    def num(attrs, key):
        m = re.search(rf'\b{key}="(-?[\d.]+)"', attrs)
        return float(m.group(1)) if m else None

    def put(attrs, key, value):
        return re.sub(rf'\b{key}="[^"]*"', f'{key}="{value:g}"', attrs)

    def flip_pairs(text):
        return re.sub(r"(-?[\d.]+),(-?[\d.]+)", lambda m: f"{w - float(m.group(1)):g},{m.group(2)}", text)

    def element(m):
        tag, attrs = m.group(1), m.group(2)
        if tag == "rect":
            attrs = put(attrs, "x", w - num(attrs, "x") - num(attrs, "w"))
        elif tag == "text":
            attrs = put(attrs, "x", w - num(attrs, "x") - num(attrs, "width"))
            attrs = re.sub(r'\balign="(\w+)"', lambda a: f'align="{swap.get(a.group(1), a.group(1))}"', attrs)
        elif tag in ("circle", "ellipse"):
            attrs = put(attrs, "cx", w - num(attrs, "cx"))
        elif tag == "line":
            attrs = put(put(attrs, "x1", w - num(attrs, "x1")), "x2", w - num(attrs, "x2"))
        elif tag == "polygon":
            attrs = re.sub(r'\bpoints="([^"]*)"', lambda a: f'points="{flip_pairs(a.group(1))}"', attrs)
        elif tag == "path":
            attrs = re.sub(r'\bd="([^"]*)"', lambda a: f'd="{flip_pairs(a.group(1))}"', attrs)
        return f"<{tag}{attrs}>"

    return [re.sub(r"<(rect|text|circle|ellipse|line|polygon|path)(\s[^>]*)>", element, p) for p in parts]
