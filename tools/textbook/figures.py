"""The pages' figures: vector drawings 510 units wide, each with its labels.

Each figure is a function returning (height, xml lines) in the figure's own units. Labels are
dark on light fills (contrast 4.5:1 or better); label boxes never overlap one another.
"""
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


def rect(x, y, w, h, fill, stroke="none", sw=1, r=0):
    rr = f' r="{r:g}"' if r else ""
    return (f'<rect x="{x:g}" y="{y:g}" w="{w:g}" h="{h:g}"{rr} fill="{fill}" stroke="{stroke}" '
            f'stroke-width="{sw:g}"/>')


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


def framed(h, fill="#f7f3e8"):
    return rect(0, 0, W, h, fill)


def border(h):
    return rect(0, 0, W, h, "none", FRAME, 1.5, 8)


def north(x, y):
    return [sh(arrow(x, y + 44, x, y, DARK, 2.5)), lab(x - 35, y + 46, 70, "الشمال", size=15)]


# --- The Nile basin, drawn schematically (north up) ---------------------------------------

def basin_base(h, extra=()):
    parts = [sh(framed(h, LAND2),
                rect(0, 0, W, 40, SEA),
                poly([(335, 40), (368, 40), (440, 190), (424, 196)], SEA),
                *extra,
                line(30, 123, 382, 123, "#a08a60", 1.5),  # Egypt's southern border, 22 N
                poly([(236, 40), (264, 40), (250, 64)], GREEN),
                path("M250,62 C245,80 258,92 250,110 C240,128 262,140 252,150 "
                     "C246,160 250,168 246,176", RIVER, 4),
                path("M246,176 C240,200 238,232 230,260", RIVER, 3.5),
                path("M246,176 C275,185 312,192 344,205", RIVER, 3.5),
                path("M252,150 C280,152 310,158 340,170", RIVER, 3),
                ellipse(251, 121, 4, 10, LAKE),
                ellipse(225, 276, 36, 18, LAKE),
                ellipse(352, 210, 12, 9, LAKE),
                circle(250, 64, 4.5, RED_INK), circle(250, 106, 4.5, RED_INK),
                circle(246, 176, 4.5, RED_INK),
                border(h)),
             lab(150, 10, 200, "البحر المتوسط", color=BLUE_INK)]
    return parts


def nile_basin():
    h = 320
    parts = basin_base(h)
    parts += [
        lab(140, 54, 100, "القاهرة", "right", RED_INK),
        lab(140, 96, 100, "أسوان", "right", RED_INK),
        lab(136, 166, 100, "الخرطوم", "right", RED_INK),
        lab(262, 266, 130, "بحيرة فيكتوريا", "left", BLUE_INK),
        lab(370, 200, 130, "بحيرة تانا", "left", BLUE_INK),
        lab(96, 214, 128, "النيل الأبيض", "right", BLUE_INK),
        lab(262, 212, 100, "النيل الأزرق", "left", BLUE_INK),
        lab(282, 124, 100, "نهر عطبرة", "left", BLUE_INK),
        lab(396, 92, 110, "البحر الأحمر", "left", BLUE_INK),
        lab(40, 80, 90, "مصر", "right", BROWN_INK, 17, True),
        lab(40, 140, 90, "السودان", "right", BROWN_INK, 17, True),
    ]
    parts += north(470, 240)
    return h, parts


def two_sources():
    h = 320
    parts = basin_base(h, [ellipse(232, 266, 86, 42, "#d9c99a", "#8a6d3b", 1.5),
                           ellipse(356, 206, 62, 40, "#d9c99a", "#8a6d3b", 1.5)])
    parts += [
        lab(20, 250, 115, "هضبة البحيرات", "right", BROWN_INK, 16, True),
        lab(20, 271, 115, "الاستوائية", "right", BROWN_INK, 16, True),
        lab(420, 240, 88, "هضبة", "center", BROWN_INK, 16, True),
        lab(420, 261, 88, "الحبشة", "center", BROWN_INK, 16, True),
        lab(136, 166, 100, "الخرطوم", "right", RED_INK),
        lab(140, 96, 100, "أسوان", "right", RED_INK),
        lab(140, 54, 100, "القاهرة", "right", RED_INK),
        lab(40, 80, 90, "مصر", "right", BROWN_INK, 17, True),
    ]
    parts += [sh(arrow(200, 225, 220, 195, BROWN_INK, 2.5), arrow(320, 180, 290, 172, BROWN_INK, 2.5))]
    return h, parts


def white_nile():
    h = 260
    parts = [sh(framed(h, LAND2),
                ellipse(255, 215, 70, 30, RIVER),
                rect(200, 95, 110, 50, "#b8d4a0", "#6f8f55", 1, 10),
                *[line(210 + i * 14, 112 + (i % 2) * 10, 220 + i * 14, 112 + (i % 2) * 10,
                       "#4d7a3a", 2) for i in range(7)],
                path("M255,186 C262,160 246,140 255,120 C264,96 248,70 256,26", RIVER, 4),
                circle(256, 26, 5, RED_INK),
                border(h)),
            lab(70, 16, 178, "الخرطوم", "right", RED_INK),
            lab(320, 108, 180, "منطقة المستنقعات", "left", "#2f4f1f", 16, True),
            lab(320, 129, 180, "(فقد كبير بالتبخر)", "left", "#2f4f1f"),
            lab(30, 150, 196, "النيل الأبيض", "right", BLUE_INK),
            lab(180, 205, 150, "بحيرة فيكتوريا", "center", "#ffffff", 16, True)]
    parts += north(460, 170)
    return h, parts


def confluence():
    h = 280
    parts = [sh(framed(h, LAND2),
                path("M110,270 C130,230 150,200 200,175", RIVER, 5),
                path("M430,250 C380,220 300,200 200,175", "#1d4f8c", 6),
                path("M200,175 C210,140 190,110 215,70 C225,50 220,35 225,10", RIVER, 6),
                path("M440,110 C380,100 300,96 209,100", RIVER, 4),
                ellipse(445, 255, 26, 16, LAKE),
                circle(200, 175, 6, RED_INK),
                border(h)),
            lab(0, 244, 106, "النيل الأبيض", "right", BLUE_INK, 17),
            lab(290, 168, 130, "النيل الأزرق", "center", BLUE_INK, 17),
            lab(300, 72, 140, "نهر عطبرة", "center", BLUE_INK, 17),
            lab(40, 162, 150, "الخرطوم", "right", RED_INK, 17, True),
            lab(410, 206, 96, "بحيرة تانا", "center", BLUE_INK, 15),
            lab(240, 10, 200, "إلى مصر", "left", BLUE_INK, 17, True)]
    return h, parts


# --- Egypt (lon 25..36.9 E, lat 22..31.7 N), north up ---------------------------------------

def at(lon, lat):
    return (105 + (lon - 25) * 25, 35 + (31.7 - lat) * 25)


EGYPT = [(25, 31.6), (27.2, 31.4), (29.0, 30.95), (29.9, 31.2), (30.4, 31.5), (31.0, 31.6),
         (31.8, 31.55), (32.3, 31.3), (34.2, 31.3), (34.9, 29.5), (34.3, 27.8), (33.5, 28.5),
         (32.6, 29.9), (32.7, 29.5), (33.6, 27.6), (33.9, 27.0), (35.0, 25.0), (35.6, 23.9),
         (36.9, 22.0), (25, 22.0)]
MED = [(0, 0), (W, 0), (W, 20), at(35.0, 32.4), at(34.2, 31.3), at(32.3, 31.3), at(31.8, 31.55),
       at(31.0, 31.6), at(30.4, 31.5), at(29.9, 31.2), at(29.0, 30.95), at(27.2, 31.4),
       at(25, 31.6), (0, at(25, 31.6)[1])]
RED_SEA = [at(32.6, 29.9), at(32.7, 29.5), at(33.6, 27.6), at(33.9, 27.0), at(35.0, 25.0),
           at(35.6, 23.9), at(36.9, 22.0), at(37.3, 21.3), at(39.4, 21.3), at(38.2, 24.0),
           at(36.6, 26.0), at(35.3, 28.0), at(35.0, 29.5), at(34.9, 29.5), at(34.3, 27.8),
           at(33.5, 28.5)]
NILE = [(31.3, 22.0), (32.9, 24.1), (32.95, 24.45), (32.87, 24.98), (32.64, 25.7), (32.72, 26.16),
        (32.2, 26.05), (31.7, 26.55), (31.18, 27.18), (30.75, 28.1), (31.1, 29.07), (31.24, 30.05)]


def pts_path(points):
    return "M" + " L".join(f"{x:g},{y:g}" for x, y in (at(*p) for p in points))


def egypt_base(h, land=LAND, extra=()):
    cairo = at(31.24, 30.05)
    return [sh(framed(h, LAND2),
               poly(MED, SEA), poly(RED_SEA, SEA),
               poly([at(*p) for p in EGYPT], land, "#8a6d3b", 1.5),
               *extra,
               poly([cairo, at(30.4, 31.5), at(31.0, 31.62), at(31.8, 31.55)], GREEN),
               path(pts_path(NILE[1:]), RIVER, 3),
               path(f"M{cairo[0]:g},{cairo[1]:g} L" + " L".join(
                   f"{x:g},{y:g}" for x, y in (at(30.9, 30.6), at(30.4, 31.45))), RIVER, 2.5),
               path(f"M{cairo[0]:g},{cairo[1]:g} L" + " L".join(
                   f"{x:g},{y:g}" for x, y in (at(31.4, 30.7), at(31.8, 31.5))), RIVER, 2.5),
               poly([at(31.2, 22.0), at(31.5, 22.0), at(32.95, 23.95), at(32.8, 24.0)], LAKE),
               border(h)),
            lab(150, 4, 210, "البحر المتوسط", color=BLUE_INK)]


def egypt_nile():
    h = 310
    ax, ay = at(32.9, 24.0)
    cx, cy = at(31.24, 30.05)
    parts = egypt_base(h)
    parts[0] = parts[0].replace("</shape>", "".join([
        rect(ax - 7, ay - 3, 14, 5, "#5b5b5b"), circle(cx, cy, 4.5, RED_INK),
        circle(*at(32.9, 24.25), 4, RED_INK)]) + "</shape>")
    parts += [
        lab(cx - 112, cy - 12, 104, "القاهرة", "right", RED_INK, 16, True),
        lab(at(32.9, 24.2)[0] + 10, at(32.9, 24.2)[1] - 24, 80, "أسوان", "left", RED_INK, 16, True),
        lab(190, ay - 11, 104, "السد العالى", "right", DARK, 15),
        lab(100, 244, 120, "بحيرة ناصر", "right", BLUE_INK, 16, True),
        lab(150, 110, 110, "الصحراء الغربية", "center", BROWN_INK, 15),
        lab(262, 124, 60, "الصحراء", "center", BROWN_INK, 15),
        lab(262, 144, 60, "الشرقية", "center", BROWN_INK, 15),
        lab(150, 150, 110, "نهر النيل", "center", BLUE_INK, 16, True),
        lab(60, 42, 120, "الدلتا", "center", "#2f4f1f", 15, True),
        lab(374, 222, 56, "البحر", "center", BLUE_INK, 15),
        lab(388, 242, 56, "الأحمر", "center", BLUE_INK, 15),
        lab(10, 180, 90, "ليبيا", "center", BROWN_INK, 15),
        lab(180, 285, 130, "السودان", "center", BROWN_INK, 15),
    ]
    parts += [sh(line(175, 53, at(30.9, 30.9)[0], at(30.9, 30.9)[1], "#2f4f1f", 1.5),
                 line(222, 255, at(31.9, 23.0)[0], at(31.9, 23.0)[1], BLUE_INK, 1.5),
                 line(230, 162, at(31.0, 27.9)[0] - 2, at(31.0, 27.9)[1], BLUE_INK, 1.5))]
    return h, parts


OASES = {"سيوة": (25.5, 29.2), "البحرية": (28.9, 28.35), "الفرافرة": (27.97, 27.06),
         "الداخلة": (29.0, 25.5), "الخارجة": (30.55, 25.45)}


def oases():
    h = 310
    parts = egypt_base(h)
    dots = "".join(circle(*at(*p), 6, "#2e7d32", "#ffffff", 1.5) for p in OASES.values())
    parts[0] = parts[0].replace("</shape>", dots + "</shape>")
    place = {"سيوة": (4, -24, "left"), "البحرية": (-92, -10, "right"),
             "الفرافرة": (10, -10, "left"), "الداخلة": (-92, -10, "right"),
             "الخارجة": (-41, 8, "center")}
    for name, p in OASES.items():
        x, y = at(*p)
        dx, dy, align = place[name]
        parts.append(lab(x + dx, y + dy, 82, name, align, "#1b4d1e", 16, True))
    parts += [lab(120, 230, 150, "الصحراء الغربية", "center", BROWN_INK, 15),
              lab(14, 251, 60, "واحة", "right", DARK, 15)]
    # The key stands over Libya, away from Egypt's border, under its own label.
    parts.insert(1, sh(rect(8, 246, 92, 30, "#ffffff", FRAME, 1, 6),
                       circle(84, 261, 6, "#2e7d32", "#ffffff", 1.5)))
    return h, parts


def rain_map():
    h = 310
    band = poly([at(25, 31.6), at(27.2, 31.4), at(29.9, 31.2), at(31.8, 31.55), at(34.2, 31.3),
                 at(34.3, 30.6), at(25, 30.6)], "#8fb8de")
    parts = egypt_base(h, extra=[band])
    parts[1] = lab(260, 4, 200, "البحر المتوسط", color=BLUE_INK)  # clear of the towns' names
    parts += [lab(6, 86, 96, "أمطار", "center", BLUE_INK, 15, True),
              lab(6, 106, 96, "شتوية", "center", BLUE_INK, 15, True),
              lab(110, 130, 130, "تقل الأمطار جنوبا", "center", DARK, 16),
              lab(140, 236, 160, "أمطار نادرة", "center", BROWN_INK, 16, True),
              lab(194, 22, 66, "الإسكندرية", "center", DARK, 15),
              lab(118, 64, 84, "مرسى مطروح", "center", DARK, 15)]
    parts += [sh(arrow(175, 160, 175, 228, DARK, 2.5),
                 circle(*at(29.9, 31.2), 3.5, RED_INK), circle(*at(27.2, 31.35), 3.5, RED_INK),
                 line(88, 88, 110, 64, BLUE_INK, 1.5))]
    return h, parts


def delta():
    h = 300
    coast = "M0,40 C80,44 120,30 160,36 C220,26 300,26 400,30 C440,34 480,44 510,42 L510,0 L0,0 Z"
    parts = [sh(framed(h, LAND2), path(coast, "none", 0, SEA),
                poly([(255, 262), (118, 40), (170, 34), (260, 28), (350, 28), (408, 36)], GREEN),
                ellipse(58, 82, 22, 8, LAKE), ellipse(100, 54, 13, 6, LAKE),
                ellipse(268, 48, 48, 9, LAKE), ellipse(462, 60, 34, 11, LAKE),
                path("M255,262 C230,200 160,120 122,38", RIVER, 4),
                path("M255,262 C280,200 360,120 404,34", RIVER, 4),
                path("M255,262 L255,300", RIVER, 5),
                circle(255, 262, 6, RED_INK), border(h)),
            lab(180, 4, 150, "البحر المتوسط", color=BLUE_INK),
            lab(30, 150, 140, "فرع رشيد", "right", BLUE_INK, 17, True),
            lab(340, 150, 140, "فرع دمياط", "left", BLUE_INK, 17, True),
            lab(275, 254, 110, "القاهرة", "left", RED_INK, 17, True),
            lab(200, 130, 110, "الدلتا", "center", "#1b4d1e", 20, True),
            lab(18, 94, 80, "مريوط", "center", DARK, 15),
            lab(72, 18, 56, "إدكو", "center", DARK, 15),
            lab(232, 62, 80, "البرلس", "center", DARK, 15),
            lab(422, 74, 80, "المنزلة", "center", DARK, 15)]
    return h, parts


# --- Charts -----------------------------------------------------------------------------

def share_bars():
    h = 280
    base, top = 230, 30
    scale = (base - top - 20) / 60.0  # units per billion cubic metres
    bars = [("مصر", 55.5, "#2f6fb0", 310), ("السودان", 18.5, "#8fb8de", 130)]
    figs = [framed(h), line(60, base, 470, base, DARK, 2), line(60, base, 60, top, DARK, 1.5)]
    labels = []
    for v in (0, 20, 40, 60):
        y = base - v * scale
        figs.append(line(56, y, 470, y, "#c8c8c8", 1))
        labels.append(lab(10, y - 11, 42, str(v), "right", DARK, 15))
    for name, value, colour, x in bars:
        bh = value * scale
        figs.append(rect(x, base - bh, 90, bh, colour))
        labels.append(lab(x - 15, base - bh - 26, 120, f"{value:g}", "center", DARK, 17, True))
        labels.append(lab(x - 15, base + 6, 120, name, "center", DARK, 17, True))
    labels.append(lab(60, 258, 410, "مليار متر مكعب فى السنة", "center", "#3d3d3d", 15))
    return h, [sh(*figs, border(h)), *labels]


def lake_length():
    h = 220
    x0, x1 = 30, 480
    k = (x1 - x0) / 500.0
    split = x1 - 350 * k  # the Egyptian part at the north (right) end
    figs = [framed(h), rect(x0, 90, split - x0, 40, "#8fb8de"), rect(split, 90, x1 - split, 40, "#2f6fb0"),
            line(split, 80, split, 140, RED_INK, 2.5), line(x0, 160, x1, 160, DARK, 1.5),
            line(x0, 152, x0, 168, DARK, 1.5), line(x1, 152, x1, 168, DARK, 1.5)]
    labels = [lab(split, 56, x1 - split, "فى مصر: نحو 350 كم", "center", DARK, 16, True),
              lab(10, 56, split - 10, "فى السودان: نحو 150 كم", "center", DARK, 16, True),
              lab(split - 70, 142, 140, "الحدود", "center", RED_INK, 15),
              lab(x0, 172, x1 - x0, "طول البحيرة كلها نحو 500 كيلومتر", "center", DARK, 17),
              lab(x1 - 120, 10, 120, "السد العالى", "right", DARK, 15),
              lab(x0, 10, 150, "بحيرة النوبة", "left", BLUE_INK, 15, True)]
    figs += [rect(x1, 84, 12, 52, "#5b5b5b"), line(x1 + 6, 34, x1 + 6, 82, DARK, 1.5)]
    return h, [sh(*figs, border(h)), *labels]


def use_pie():
    import math
    h = 280
    cx, cy, r = 150, 140, 110
    share = 0.8  # drawn as "the great majority"; the text states no per cent
    a = 2 * math.pi * share
    # Each slice as a fan of points: paths have no arc command.
    n = 48
    fan = [(cx, cy)] + [(cx + r * math.sin(a * i / n), cy - r * math.cos(a * i / n)) for i in range(n + 1)]
    rest = [(cx, cy)] + [(cx + r * math.sin(a + (2 * math.pi - a) * i / 12),
                          cy - r * math.cos(a + (2 * math.pi - a) * i / 12)) for i in range(13)]
    figs = [framed(h), poly(fan, "#7fb069", "#ffffff", 2), poly(rest, "#f0b85a", "#ffffff", 2),
            rect(300, 90, 24, 24, "#7fb069"), rect(300, 160, 24, 24, "#f0b85a")]
    labels = [lab(330, 80, 170, "الزراعة", "right", DARK, 17, True),
              lab(330, 102, 170, "الغالبية العظمى", "right", DARK, 15),
              lab(330, 150, 170, "المنازل والصناعة", "right", DARK, 17, True),
              lab(330, 172, 170, "الباقى", "right", DARK, 15)]
    return h, [sh(*figs, border(h)), *labels]


# --- Sections and diagrams --------------------------------------------------------------

def groundwater():
    h = 290
    figs = [framed(h, "#eaf3fa"),
            rect(0, 90, W, 40, "#c9a878"),
            rect(0, 130, W, 90, "#e3c98f"),
            *[circle(20 + (i % 17) * 30, 145 + (i // 17) * 22, 3, LAKE) for i in range(51)],
            rect(0, 220, W, 70, "#5f5f5f"),
            rect(388, 40, 14, 175, "#6b6b6b"), rect(392, 44, 6, 170, "#ffffff"),
            rect(376, 30, 38, 12, "#6b6b6b"),
            *[line(60 + i * 40, 28, 50 + i * 40, 74, "#4f8fcf", 2) for i in range(6)],
            arrow(270, 92, 270, 140, BLUE_INK, 2.5), arrow(330, 92, 330, 140, BLUE_INK, 2.5),
            rect(40, 158, 190, 26, "#e3c98f", "none", 1, 6),
            border(h)]
    labels = [lab(120, 2, 80, "مطر", "center", BLUE_INK, 16, True),
              lab(10, 96, 200, "تربة وصخور", "right", BROWN_INK, 15),
              lab(6, 160, 230, "صخور مسامية بها مياه", "center", DARK, 16, True),
              lab(10, 240, 260, "طبقة صماء لا تنفذ منها المياه", "center", "#ffffff", 16, True),
              lab(420, 60, 80, "بئر", "left", DARK, 17, True)]
    return h, [sh(*figs), *labels]


def aquifer():
    h = 300
    figs = [framed(h, "#eaf3fa"),
            rect(0, 40, W, 50, "#e8d6a6"),
            rect(0, 90, W, 45, "#c8a582"),
            rect(0, 135, W, 100, "#e0b870"),
            *[circle(24 + (i % 16) * 31, 152 + (i // 16) * 22, 3, LAKE) for i in range(64)],
            rect(290, 174, 190, 48, "#e0b870", "none", 1, 8),
            rect(0, 235, W, 65, "#7a6a6a"),
            rect(240, 20, 12, 150, "#555555"), rect(243, 24, 6, 142, "#ffffff"),
            border(h)]
    labels = [lab(270, 6, 120, "بئر عميقة", "left", DARK, 16, True),
              lab(10, 54, 220, "رمال وصخور السطح", "right", BROWN_INK, 16),
              lab(10, 102, 220, "طبقة صلصالية", "right", DARK, 16, True),
              lab(270, 176, 230, "الحجر الرملى النوبى", "center", DARK, 17, True),
              lab(270, 198, 230, "(الطبقة الحاملة للمياه)", "center", DARK, 15),
              lab(10, 256, 240, "صخور القاعدة الصلبة", "right", "#ffffff", 16, True)]
    return h, [sh(*figs), *labels]


def well_field():
    h = 280
    plants = []
    for i in range(8):
        x = 40 + i * 26
        plants += [line(x, 112, x, 92, "#3f7d32", 3), ellipse(x - 6, 96, 6, 3, "#5a9a45"),
                   ellipse(x + 6, 100, 6, 3, "#5a9a45")]
    figs = [framed(h, "#eaf3fa"), rect(0, 112, W, 50, "#e8d6a6"), rect(0, 162, W, 60, "#e0b870"),
            *[circle(20 + (i % 17) * 30, 178 + (i // 17) * 22, 3, LAKE) for i in range(34)],
            rect(40, 186, 180, 26, "#e0b870", "none", 1, 6),
            rect(0, 222, W, 58, "#5f5f5f"),
            rect(380, 60, 16, 150, "#555555"), rect(366, 70, 44, 40, "#9aa5b1", "#555555", 1.5, 4),
            line(366, 80, 250, 80, "#555555", 5), line(250, 80, 250, 100, "#555555", 4),
            line(30, 104, 250, 104, RIVER, 3), *plants, border(h)]
    labels = [lab(415, 76, 90, "مضخة", "left", DARK, 16, True),
              lab(300, 126, 120, "البئر", "center", DARK, 16, True),
              lab(30, 52, 220, "حقل يروى بالتنقيط", "center", "#1b4d1e", 16, True),
              lab(10, 188, 240, "طبقة حاملة للمياه", "center", DARK, 16, True),
              lab(60, 240, 300, "صخور لا تنفذ منها المياه", "center", "#ffffff", 15, True)]
    return h, [sh(*figs), *labels]


def torrent():
    h = 280
    figs = [framed(h, "#eaf3fa"),
            poly([(0, 280), (0, 90), (70, 40), (150, 100), (230, 60), (330, 150), (420, 220),
                  (510, 230), (510, 280)], "#b89b72", "#7a5c3a", 1.5),
            ellipse(120, 30, 60, 18, "#9aa5b1"), ellipse(180, 26, 50, 16, "#9aa5b1"),
            *[line(90 + i * 25, 50, 80 + i * 25, 80, "#4f8fcf", 2) for i in range(6)],
            path("M160,110 C220,130 280,170 330,180 C380,200 430,232 510,238", "#4f8fcf", 8),
            arrow(300, 150, 360, 190, BLUE_INK, 2.5), border(h)]
    labels = [lab(240, 24, 150, "سحب وأمطار غزيرة", "left", BLUE_INK, 16, True),
              lab(40, 200, 200, "سفوح صخرية", "center", DARK, 16, True),
              lab(330, 250, 170, "سيل فى واد جاف", "center", DARK, 16, True)]
    return h, [sh(*figs), *labels]


def cistern():
    h = 290
    figs = [framed(h, "#eaf3fa"),
            poly([(0, 80), (260, 110), (260, 290), (0, 290)], "#d9c39a", "#8a6d3b", 1.5),
            rect(260, 110, W - 260, 180, "#d9c39a"),
            ellipse(360, 200, 100, 60, "#8c8c8c"), ellipse(360, 200, 92, 52, "#eaf3fa"),
            path("M268,210 C290,252 430,252 452,210 Z", "none", 0, LAKE),
            rect(350, 100, 20, 46, "#8c8c8c"), rect(336, 96, 48, 8, "#5b5b5b"),
            *[line(40 + i * 40, 20, 30 + i * 40, 60, "#4f8fcf", 2) for i in range(5)],
            arrow(90, 95, 250, 114, BLUE_INK, 2.5),
            line(252, 114, 290, 166, RIVER, 8), border(h)]
    labels = [lab(206, 24, 60, "مطر", "left", BLUE_INK, 16, True),
              lab(135, 182, 120, "مدخل الماء", "right", BLUE_INK, 16, True),
              lab(20, 140, 220, "أرض منحدرة تجمع المطر", "center", BROWN_INK, 16, True),
              lab(390, 70, 110, "فتحة مغطاة", "left", DARK, 15),
              lab(300, 160, 120, "خزان محفور", "center", DARK, 16, True),
              lab(280, 258, 160, "ماء مخزون", "center", BLUE_INK, 16, True)]
    return h, [sh(*figs), *labels]


def flow(h, steps, colours, arrows=True):
    """Boxes read right to left, joined by arrows when they are steps."""
    n = len(steps)
    bw, gap = (W - 20 - (n - 1) * 30) / n, 30
    figs, labels = [framed(h)], []
    for i, (step, colour) in enumerate(zip(steps, colours)):
        x = W - 10 - (i + 1) * bw - i * gap
        figs.append(rect(x, 50, bw, h - 100, colour, "#6f7c8a", 1.5, 12))
        for j, t in enumerate(step):
            labels.append(lab(x + 4, 50 + (h - 100) / 2 - 11 * len(step) + 22 * j, bw - 8, t,
                              "center", DARK, 16, j == 0))
        if i and arrows:
            figs.append(arrow(x + bw + gap - 2, h / 2, x + bw + 4, h / 2, BLUE_INK, 3))
    figs.append(border(h))
    return h, [sh(*figs), *labels]


def desalination():
    h, parts = flow(200, [["مياه البحر", "مالحة"], ["محطة", "التحلية"], ["مياه عذبة", "للشرب"]],
                    ["#cfe3f2", "#e3e3e3", "#d8ecd0"])
    parts.append(lab(150, 160, 200, "يعاد الماء شديد الملوحة إلى البحر", "center", "#3d3d3d", 15))
    return h, parts


def drainage_reuse():
    return flow(200, [["مياه", "الصرف الزراعى"], ["خلطها", "بمياه النيل"], ["رى أراض", "جديدة"]],
                ["#e8dcc4", "#cfe3f2", "#d8ecd0"])


def treatment():
    return flow(200, [["مياه الصرف", "الصحى"], ["محطة", "المعالجة"], ["رى", "الأشجار الخشبية"]],
                ["#e3d9cc", "#e3e3e3", "#d8ecd0"])


def losses():
    h, bw = 170, 112
    figs, labels = [framed(h)], []
    names = ["التبخر", "الرى بالغمر", "تسرب الأنابيب", "ورد النيل"]
    for i, name in enumerate(names):
        x = W - 10 - (i + 1) * bw - i * 14
        cx = x + bw / 2
        figs.append(rect(x, 10, bw, 150, "#ffffff", "#9dbbd6", 1.5, 10))
        if i == 0:  # a canal under the sun, water rising from it
            figs += [circle(cx + 30, 36, 12, "#f2c14e"), rect(x + 12, 90, bw - 24, 22, RIVER),
                     *[path(f"M{cx + d},86 Q{cx + d - 6},72 {cx + d},60 Q{cx + d + 6},48 {cx + d},38",
                            "#4f8fcf", 2) for d in (-26, -6, 14)]]
        elif i == 1:  # a field under more water than its plants need
            figs += [rect(x + 12, 92, bw - 24, 20, "#8b6a45"), rect(x + 12, 74, bw - 24, 22, LAKE),
                     *[line(x + 24 + k * 18, 92, x + 24 + k * 18, 56, "#3f7d32", 3) for k in range(5)]]
        elif i == 2:  # a pipe dripping at a crack
            figs += [rect(x + 10, 50, bw - 20, 18, "#9aa5b1", "#555555", 1.5, 4),
                     line(cx - 4, 60, cx + 4, 68, "#333333", 2),
                     circle(cx, 82, 4, LAKE), circle(cx, 98, 4, LAKE), ellipse(cx, 112, 18, 4, LAKE)]
        else:  # a channel choked by water hyacinth
            figs += [rect(x + 12, 86, bw - 24, 26, RIVER),
                     *[ellipse(x + 26 + k * 22, 84, 11, 7, "#5a9a45") for k in range(4)],
                     *[circle(x + 26 + k * 22, 74, 4, "#8e6bbf") for k in range(4)]]
        labels.append(lab(x + 4, 126, bw - 8, name, "center", DARK, 16, True))
    return h, [sh(*figs, border(h)), *labels]


def sources():
    h = 140
    figs = [framed(h), rect(300, 10, 200, 120, RIVER, "none", 1, 12)]
    labels = [lab(304, 22, 192, "نهر النيل", "center", "#ffffff", 18, True),
              lab(304, 52, 192, "المصدر الرئيسى", "center", "#ffffff", 16),
              lab(304, 82, 192, "نصيب مصر 55.5 مليار متر مكعب", "center", "#ffffff", 15)]
    others = ["المياه الجوفية", "الأمطار والسيول", "تحلية مياه البحر", "إعادة استخدام الصرف"]
    for k, name in enumerate(others):
        x, y = 150 - (k % 2) * 142, 10 + (k // 2) * 65
        figs.append(rect(x, y, 136, 55, "#dde9f3", "#9dbbd6", 1.5, 8))
        labels.append(lab(x + 2, y + 17, 132, name, "center", DARK, 15, True))
    return h, [sh(*figs, border(h)), *labels]


def sprinkler():
    h = 260
    figs = [framed(h, "#eaf3fa"), rect(0, 200, W, 60, "#e8d6a6"), line(20, 190, 490, 190, "#555555", 6)]
    for x in (110, 255, 400):
        figs += [line(x, 190, x, 110, "#555555", 4), circle(x, 106, 7, "#555555"),
                 path(f"M{x - 70},170 Q{x - 40},90 {x},104 Q{x + 40},90 {x + 70},170", "#4f8fcf", 2)]
        figs += [circle(x + dx, 150 + abs(dx) // 3, 2.5, "#4f8fcf") for dx in (-55, -30, 30, 55)]
    for i in range(12):
        x = 30 + i * 40
        figs += [line(x, 200, x, 182, "#3f7d32", 3), ellipse(x + 5, 184, 6, 3, "#5a9a45")]
    figs.append(border(h))
    labels = [lab(150, 10, 210, "رشاش يوزع الماء مثل المطر", "center", DARK, 16, True),
              lab(150, 214, 210, "أنبوب المياه من المضخة", "center", BROWN_INK, 16, True)]
    return h, [sh(*figs), *labels]


def drip_line():
    h = 270
    figs = [framed(h, "#eaf3fa"), rect(0, 140, W, 130, "#d9c39a"),
            line(20, 136, 490, 136, "#333333", 6)]
    for x in (80, 200, 320, 440):
        figs += [ellipse(x, 176, 34, 22, "#b79a6a"),
                 line(x, 136, x, 70, "#3f7d32", 4),
                 ellipse(x - 16, 84, 16, 7, "#5a9a45"), ellipse(x + 16, 96, 16, 7, "#5a9a45"),
                 ellipse(x, 66, 12, 9, "#5a9a45"),
                 line(x, 140, x, 200, "#6b4e2a", 2), line(x, 170, x - 14, 196, "#6b4e2a", 1.5),
                 line(x, 170, x + 14, 196, "#6b4e2a", 1.5),
                 circle(x + 22, 136, 4, "#1d4f8c"), circle(x + 22, 148, 3, "#4f8fcf")]
    figs.append(border(h))
    labels = [lab(330, 4, 170, "نقاطة", "right", DARK, 16, True),
              lab(10, 4, 250, "أنبوب التنقيط بجوار النباتات", "left", DARK, 16, True),
              lab(110, 236, 300, "تبتل التربة حول الجذور فقط", "center", BROWN_INK, 16, True)]
    figs_line = arrow(482, 28, 466, 128, DARK, 1.5) + arrow(140, 28, 140, 130, DARK, 1.5)
    return h, [sh(*figs, figs_line), *labels]


def dam_section():
    h = 260
    figs = [framed(h, "#eaf3fa"), rect(0, 220, W, 40, "#c9a878"),
            poly([(0, 80), (222, 80), (182, 220), (0, 220)], "#2f6fb0"),
            poly([(180, 220), (320, 220), (262, 60), (226, 60)], "#8b6a45"),
            poly([(300, 190), (W, 190), (W, 220), (320, 220)], "#5b9bd5"),
            rect(318, 150, 56, 40, "#9aa5b1", "#555555", 1.5),
            path("M346,156 L338,172 L348,172 L342,186", "#f2c14e", 2.5), border(h)]
    labels = [lab(10, 120, 160, "بحيرة ناصر", "center", "#ffffff", 18, True),
              lab(150, 28, 190, "جسم السد", "center", DARK, 16, True),
              lab(385, 146, 120, "محطة الكهرباء", "left", DARK, 15),
              lab(380, 226, 126, "مجرى النيل", "center", DARK, 16, True),
              lab(10, 226, 160, "الجنوب", "left", DARK, 15),
              lab(440, 10, 64, "الشمال", "right", DARK, 15)]
    return h, [sh(*figs), *labels]


def tap():
    h = 250
    figs = [framed(h, "#eaf3fa"),
            rect(330, 70, 140, 30, "#9aa5b1", "#555555", 1.5, 6),
            rect(330, 70, 30, 80, "#9aa5b1", "#555555", 1.5, 6),
            rect(400, 46, 16, 26, "#7a8591"), rect(380, 38, 56, 12, "#7a8591", "none", 1, 5),
            path("M345,160 C335,180 335,192 345,196 C355,192 355,180 345,160 Z", "none", 0, LAKE),
            path("M345,206 C338,220 338,228 345,232 C352,228 352,220 345,206 Z", "none", 0, LAKE),
            circle(130, 120, 70, "#ffffff", "#2e7d32", 6),
            path("M95,122 L122,150 L170,92", "#2e7d32", 10), border(h)]
    labels = [lab(40, 200, 180, "أغلق بإحكام", "center", "#1b4d1e", 17, True),
              lab(250, 196, 85, "قطرة", "right", BLUE_INK, 15)]
    return h, [sh(*figs), *labels]


def clean_river():
    h = 190
    figs = [framed(h, "#eaf3fa"), rect(0, 120, W, 70, RIVER),
            rect(0, 100, W, 20, "#a9cf8a"),
            circle(400, 60, 36, "#ffffff", "#b22222", 6), line(375, 85, 425, 35, "#b22222", 6),
            rect(386, 50, 28, 22, "#7a5c3a"), border(h)]
    labels = [lab(30, 40, 300, "لا تلق المخلفات فى النهر", "center", RED_INK, 18, True),
              lab(120, 140, 270, "نهر نظيف لحياة صحية", "center", "#ffffff", 17, True)]
    return h, [sh(*figs), *labels]


def poster():
    h = 280
    drop = "M255,30 C215,90 190,130 190,170 C190,210 220,240 255,240 C290,240 320,210 320,170 C320,130 295,90 255,30 Z"
    figs = [framed(h, "#fdf3d8"), rect(60, 10, 390, 260, "#ffffff", "#c9a878", 2, 12),
            path(drop, "none", 0, RIVER)]
    labels = [lab(200, 150, 110, "كل قطرة", "center", "#ffffff", 18, True),
              lab(200, 174, 110, "لها قيمة", "center", "#ffffff", 18, True),
              lab(70, 240, 370, "حافظ على الماء", "center", BLUE_INK, 16, True)]
    return h, [sh(*figs, border(h)), *labels]


def warning():
    h = 210
    figs = [framed(h, "#fdf3d8"),
            poly([(140, 20), (240, 190), (40, 190)], "#f2c14e", "#8b1a1a", 6),
            path("M80,150 Q100,135 120,150 Q140,165 160,150 Q180,135 200,150", "#1d4f8c", 5),
            path("M90,172 Q110,157 130,172 Q150,187 170,172 Q185,160 195,170", "#1d4f8c", 5),
            rect(132, 62, 16, 40, "#8b1a1a", "none", 1, 4), circle(140, 118, 8, "#8b1a1a"),
            border(h)]
    labels = [lab(270, 70, 220, "خطر السيول", "center", RED_INK, 20, True),
              lab(270, 110, 220, "ابتعد عن مجارى الأودية", "center", DARK, 16)]
    return h, [sh(*figs), *labels]


def lessons():
    h = 190
    figs, labels = [framed(h, PAPER_TINT)], []
    names = ["نهر النيل", "المياه الجوفية والأمطار", "ترشيد استهلاك المياه"]
    for i, name in enumerate(names):
        x = W - 10 - (i + 1) * 156 - i * 11
        figs.append(rect(x, 14, 156, 162, "#ffffff", "#9dbbd6", 1.5, 12))
        cx = x + 78
        if i == 0:
            figs += [path(f"M{cx - 50},70 Q{cx - 25},50 {cx},70 Q{cx + 25},90 {cx + 50},70", RIVER, 8),
                     path(f"M{cx - 50},96 Q{cx - 25},76 {cx},96 Q{cx + 25},116 {cx + 50},96", LAKE, 6)]
        elif i == 1:
            figs += [rect(cx - 50, 86, 100, 30, "#e0b870"),
                     *[circle(cx - 40 + k * 20, 101, 3, LAKE) for k in range(5)],
                     rect(cx - 5, 40, 10, 70, "#555555")]
        else:
            figs += [rect(cx - 40, 50, 60, 16, "#9aa5b1", "#555555", 1.5, 4),
                     rect(cx - 40, 50, 16, 40, "#9aa5b1", "#555555", 1.5, 4),
                     path(f"M{cx - 32},98 C{cx - 40},112 {cx - 40},120 {cx - 32},124 "
                          f"C{cx - 24},120 {cx - 24},112 {cx - 32},98 Z", "none", 0, LAKE)]
        labels += [lab(x + 6, 136, 144, f"الدرس {['الأول', 'الثانى', 'الثالث'][i]}", "center",
                       BLUE_INK, 16, True),
                   lab(x + 6, 157, 144, name, "center", DARK, 15)]
    return h, [sh(*figs, border(h)), *labels]


def marker(x, y, n):
    """A numbered point for the pupil to name."""
    return [sh(circle(x, y, 11, "#8b1a1a", "#ffffff", 1.5)),
            lab(x - 11, y - 10, 22, str(n), "center", "#ffffff", 14, True)]


def egypt_quiz():
    h = 310
    parts = egypt_base(h)[:1]  # a blank map: no names
    parts += marker(*at(32.9, 24.09), 1) + marker(*at(31.24, 30.05), 2)
    # The branches lie close together at this scale: their numbers stand in the sea, with leaders.
    rx, ry = at(30.62, 31.05)
    dx, dy = at(31.62, 31.1)
    parts += [sh(line(215, 18, rx, ry, "#8b1a1a", 1.5), line(300, 18, dx, dy, "#8b1a1a", 1.5))]
    parts += marker(215, 18, 3) + marker(300, 18, 4)
    parts += marker(*at(31.9, 22.9), 5)
    return h, parts


def oases_quiz():
    h = 310
    parts = egypt_base(h)[:1]
    for n, p in enumerate(OASES.values(), start=1):
        parts += marker(*at(*p), n)
    return h, parts


def compare_table():
    h = 200
    figs = [framed(h, "#ffffff"), rect(0, 0, W, 44, "#dde9f3"), rect(W - 170, 0, 170, h, "#eef4f9"),
            line(0, 44, W, 44, FRAME, 1.5), line(0, 122, W, 122, FRAME, 1.5),
            line(W - 170, 0, W - 170, h, FRAME, 1.5), line(170, 0, 170, h, FRAME, 1.5), border(h)]
    labels = [lab(175, 12, 160, "الرى بالرش", "center", BLUE_INK, 17, True),
              lab(5, 12, 160, "الرى بالتنقيط", "center", BLUE_INK, 17, True),
              lab(W - 165, 60, 160, "كيف يصل الماء", "center", DARK, 16, True),
              lab(W - 165, 82, 160, "إلى النبات؟", "center", DARK, 16, True),
              lab(W - 165, 148, 160, "أين يناسب؟", "center", DARK, 16, True)]
    return h, [sh(*figs), *labels]


ALL = {f.__name__: f for f in (
    nile_basin, two_sources, white_nile, confluence, egypt_nile, oases, rain_map, delta,
    share_bars, lake_length, use_pie, groundwater, aquifer, well_field, torrent, cistern,
    desalination, drainage_reuse, treatment, losses, sprinkler, drip_line, dam_section, tap,
    clean_river, poster, warning, lessons, egypt_quiz, oases_quiz, compare_table, sources)}
