"""The pages' figures: vector drawings 510 units wide, each with its labels.

Each figure is a function returning (height, xml lines) in the figure's own units. Labels are
dark on light fills (contrast 4.5:1 or better); label boxes never overlap one another.
"""
from xml.sax.saxutils import escape

import geo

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


# --- Maps, drawn from the outlines of geo.py (north up) -------------------------------------

def pts(points):
    return " ".join(f"{x:g},{y:g}" for x, y in points)


def polyline(points, stroke=RIVER, sw=3):
    return path("M" + " L".join(f"{x:g},{y:g}" for x, y in points), stroke, sw)


def geo_ellipse(proj, centre, rx_deg, ry_deg, fill):
    cx, cy = proj(*centre)
    return ellipse(cx, cy, max(rx_deg * proj.kx, 1.5), max(ry_deg * proj.k, 1.5), fill)


def seas(proj, ocean=False):
    out = [poly(proj.all(geo.mediterranean()), SEA), poly(proj.all(geo.red_sea()), SEA)]
    if ocean:
        out.append(poly(proj.all(geo.INDIAN_OCEAN + [(60.0, -30.0), (60.0, 10.4)]), SEA))
    return out


# Egypt at 27 units a degree of latitude: the whole country, Sinai and both gulfs, with a strip of
# Libya, Sudan and Arabia round it, small enough to leave its page room for text.
EGYPT_K = 27
EGYPT_MAP = geo.Projection(west=22.2, north=32.6, units_per_degree=EGYPT_K, mid_lat=27)


def em(v):
    """A place on the map of Egypt first laid out at 30 units a degree, at the map's own scale."""
    return round(v * EGYPT_K / 30, 1)


SOUTH_Y = EGYPT_MAP(30, 22)[1]  # the southern border, latitude 22
# Tall enough for the neighbours' names to stand below the southern border.
EGYPT_NAMED_H = SOUTH_Y + 28


def egypt_base(h=330, proj=EGYPT_MAP, extra=(), lakes=True):
    """The one map of Egypt: coast, Sinai, the gulfs, the canal, the Nile, its delta and lakes."""
    at = proj
    cairo = at(31.24, 30.05)
    figs = [framed(h, LAND2), *seas(proj),
            poly(proj.all(geo.EGYPT), LAND, "#8a6d3b", 1.5), *extra,
            poly([cairo] + proj.all(geo.ROSETTA[1:] + [(30.75, 31.52), (31.1, 31.6), (31.5, 31.55)]
                                    + list(reversed(geo.DAMIETTA[1:]))), GREEN),
            polyline(proj.all(geo.NILE_EGYPT[3:]), RIVER, 3),
            polyline(proj.all(geo.ROSETTA), RIVER, 2), polyline(proj.all(geo.DAMIETTA), RIVER, 2),
            polyline(proj.all(geo.LAKE_NASSER), LAKE, 6),
            polyline(proj.all(geo.CANAL), "#1d4f8c", 1.5)]
    if lakes:
        figs += [geo_ellipse(proj, c, rx, ry, LAKE) for c, rx, ry in geo.NORTHERN_LAKES.values()]
        figs.append(geo_ellipse(proj, *geo.BITTER_LAKES, LAKE))
    return [sh(*figs, border(h))]


def egypt_names(sea=(40, 6)):
    """The names every map of Egypt carries: the seas and the neighbours."""
    at = EGYPT_MAP
    rs = at(36.9, 23.7)
    return [lab(sea[0], sea[1], 170, "البحر المتوسط", color=BLUE_INK, size=15),
            lab(6, em(170), 60, "ليبيا", "center", BROWN_INK, 15),
            lab(em(300), SOUTH_Y + 4, 100, "السودان", "center", BROWN_INK, 15),
            lab(430, em(190), 74, "السعودية", "center", BROWN_INK, 15),
            lab(rs[0] - 28, rs[1] - 20, 56, "البحر", "center", BLUE_INK, 15),
            lab(rs[0] - 20, rs[1], 56, "الأحمر", "center", BLUE_INK, 15)]


def nasser_name():
    """Lake Nasser's name, north-west of the lake (clear of the border) with a leader to it."""
    nasser = EGYPT_MAP(31.9, 22.5)
    return [lab(nasser[0] - 150, nasser[1] - 24, 96, "بحيرة ناصر", "right", BLUE_INK, 15, True),
            sh(line(nasser[0] - 54, nasser[1] - 12, nasser[0] - 3, nasser[1], BLUE_INK, 1.2))]


def egypt_nile():
    h = EGYPT_NAMED_H
    at = EGYPT_MAP
    ax, ay = at(32.88, 23.97)
    cx, cy = at(31.24, 30.05)
    asw = at(32.9, 24.09)
    parts = egypt_base(h)
    rafah, taba = at(*geo.RAFAH), at(*geo.TABA)
    parts.append(sh(rect(ax - 7, ay - 2, 14, 5, "#5b5b5b"), circle(cx, cy, 4.5, RED_INK),
                    circle(*asw, 4, RED_INK), circle(*rafah, 3.5, RED_INK),
                    circle(*taba, 3.5, RED_INK)))
    canal = at(32.31, 30.9)
    suez = at(32.95, 28.8)
    aqaba = at(34.72, 28.9)
    delta = at(30.9, 30.8)
    parts += egypt_names()
    parts += [
        lab(cx - 96, cy - 10, 88, "القاهرة", "right", RED_INK, 15, True),
        lab(asw[0] - 58, asw[1] - 30, 50, "أسوان", "right", RED_INK, 15, True),
        lab(ax - 104, ay - 8, 94, "السد العالى", "right", DARK, 14),
        lab(at(28.6, 26.6)[0] - 60, at(28.6, 26.6)[1], 120, "الصحراء الغربية", "center", BROWN_INK, 14),
        # Between the Nile's bend at Qena and the Red Sea, where the desert is widest.
        lab(at(33.7, 25.5)[0] - 24, at(33.7, 25.5)[1] - 18, 48, "الصحراء", "center", BROWN_INK, 13),
        lab(at(33.7, 25.5)[0] - 24, at(33.7, 25.5)[1], 48, "الشرقية", "center", BROWN_INK, 13),
        lab(at(30.7, 28.3)[0] - 84, at(30.7, 28.3)[1] - 10, 76, "نهر النيل", "right", BLUE_INK, 15, True),
        lab(at(33.85, 29.95)[0] - 28, at(33.85, 29.95)[1] - 10, 56, "سيناء", "center", BROWN_INK, 15, True),
        lab(300, 6, 90, "قناة السويس", "left", "#1d4f8c", 14),
        lab(at(34.3, 27.2)[0], at(34.3, 27.2)[1] - 6, 90, "خليج السويس", "left", BLUE_INK, 14),
        lab(aqaba[0] + 34, aqaba[1] - 10, 90, "خليج العقبة", "left", BLUE_INK, 14),
        lab(delta[0] - 130, delta[1] - 22, 56, "الدلتا", "right", "#2f4f1f", 14, True),
        lab(rafah[0] + 7, rafah[1] - 4, 40, "رفح", "left", RED_INK, 14),
        lab(taba[0] + 8, taba[1] - 16, 40, "طابا", "left", RED_INK, 14),
    ]
    gs = at(34.3, 27.2)
    parts += nasser_name()
    parts.append(sh(line(306, 22, canal[0] + 1, canal[1], "#1d4f8c", 1.2),
                    line(gs[0] - 2, gs[1] + 4, suez[0] + 2, suez[1], BLUE_INK, 1.2),
                    line(aqaba[0] + 34, aqaba[1], aqaba[0] + 2, aqaba[1], BLUE_INK, 1.2),
                    line(delta[0] - 74, delta[1] - 12, delta[0], delta[1], "#2f4f1f", 1.2)))
    parts += north(466, 30)
    return h, parts


OASES = {"سيوة": (25.52, 29.2), "البحرية": (28.9, 28.35), "الفرافرة": (27.97, 27.06),
         "الداخلة": (29.0, 25.5), "الخارجة": (30.55, 25.45)}


def oases():
    h = EGYPT_NAMED_H
    at = EGYPT_MAP
    parts = egypt_base(h)
    parts.append(sh(*[circle(*at(*p), 6, "#2e7d32", "#ffffff", 1.5) for p in OASES.values()]))
    place = {"سيوة": (-30, -28, "center"), "البحرية": (-92, -10, "right"),
             "الفرافرة": (10, -10, "left"), "الداخلة": (-92, -10, "right"),
             "الخارجة": (10, -10, "left")}
    for name, p in OASES.items():
        x, y = at(*p)
        dx, dy, align = place[name]
        w = 60 if align == "center" else 82
        parts.append(lab(x + dx, y + dy, w, name, align, "#1b4d1e", 15, True))
    parts += egypt_names() + nasser_name()
    parts += [lab(at(28.0, 24.6)[0] - 70, at(28.0, 24.6)[1], 140, "الصحراء الغربية", "center",
                  BROWN_INK, 15)]
    # The key, over Libya in the south-west corner.
    parts.append(sh(rect(8, em(244), 76, 30, "#ffffff", FRAME, 1, 6),
                    circle(70, em(244) + 15, 6, "#2e7d32", "#ffffff", 1.5)))
    parts.append(lab(12, em(244) + 4, 50, "واحة", "right", DARK, 14))
    return h, parts


def rain_map():
    h = EGYPT_NAMED_H
    at = EGYPT_MAP
    band = poly(at.all(geo.MED_COAST_WEST + geo.MED_COAST_SINAI[1:] +
                       [(34.5, 30.6), (34.6, 30.3), (25.0, 30.3), (24.97, 31.2)]), "#b7d3ec")
    parts = egypt_base(h, extra=[band])
    alex, matruh, arish = at(29.9, 31.2), at(27.24, 31.37), at(33.8, 31.14)
    parts.append(sh(circle(*alex, 3.5, RED_INK), circle(*matruh, 3.5, RED_INK),
                    circle(*arish, 3.5, RED_INK), arrow(em(200), em(140), em(200), em(230), DARK, 2.5)))
    parts += egypt_names()[1:] + nasser_name()
    parts += [lab(330, 6, 170, "البحر المتوسط", color=BLUE_INK, size=15),
              lab(alex[0] + 2, alex[1] - 26, 80, "الإسكندرية", "left", DARK, 14),
              lab(matruh[0] - 45, matruh[1] - 26, 90, "مرسى مطروح", "center", DARK, 14),
              lab(arish[0] - 30, arish[1] + 6, 60, "العريش", "center", DARK, 14),
              lab(at(27.6, 30.55)[0] - 60, at(27.6, 30.55)[1] - 10, 120, "أمطار شتوية", "center",
                  "#153a5c", 15, True),
              lab(em(200) - 108, em(170), 102, "تقل الأمطار جنوبا", "right", DARK, 15),
              lab(em(210) - 80, em(250), 160, "أمطار نادرة", "center", BROWN_INK, 15, True),
              lab(at(33.9, 29.3)[0] - 30, at(33.9, 29.3)[1] - 10, 60, "سيناء", "center", BROWN_INK, 14, True)]
    return h, parts


DELTA_MAP = geo.Projection(west=29.2, north=31.9, units_per_degree=150, mid_lat=30.9)


def delta():
    h = 300
    at = DELTA_MAP
    cairo = at(31.24, 30.05)
    parts = egypt_base(h, proj=at)
    parts.append(sh(circle(*cairo, 6, RED_INK), circle(*at(31.81, 31.42), 4, RED_INK),
                    circle(*at(30.42, 31.4), 4, RED_INK), circle(*at(29.9, 31.2), 4, RED_INK)))
    parts += [lab(150, 8, 200, "البحر المتوسط", color=BLUE_INK),
              lab(cairo[0] + 10, cairo[1] - 10, 90, "القاهرة", "left", RED_INK, 16, True),
              lab(at(30.55, 30.7)[0] - 120, at(30.55, 30.7)[1] - 10, 110, "فرع رشيد", "right", BLUE_INK, 16, True),
              lab(at(31.4, 30.7)[0] + 12, at(31.4, 30.7)[1] - 10, 110, "فرع دمياط", "left", BLUE_INK, 16, True),
              lab(at(31.0, 30.85)[0] - 30, at(31.0, 30.85)[1] - 12, 60, "الدلتا", "center", "#1b4d1e", 18, True),
              lab(at(29.92, 31.1)[0] - 40, at(29.92, 31.1)[1] + 10, 80, "مريوط", "center", DARK, 14),
              lab(at(30.22, 31.27)[0] - 25, at(30.22, 31.27)[1] + 8, 50, "إدكو", "center", DARK, 14),
              lab(at(30.85, 31.47)[0] - 40, at(30.85, 31.47)[1] + 10, 80, "البرلس", "center", DARK, 14),
              lab(at(32.0, 31.25)[0] - 40, at(32.0, 31.25)[1] + 14, 80, "المنزلة", "center", DARK, 14),
              lab(at(29.9, 31.2)[0] - 40, at(29.9, 31.2)[1] - 28, 80, "الإسكندرية", "center", DARK, 14),
              lab(at(31.81, 31.42)[0] + 6, at(31.81, 31.42)[1] - 26, 60, "دمياط", "left", DARK, 14),
              lab(at(30.42, 31.4)[0] - 30, at(30.42, 31.4)[1] - 28, 60, "رشيد", "center", DARK, 14),
              lab(at(32.32, 30.6)[0] + 4, at(32.32, 30.6)[1] - 10, 90, "قناة السويس", "left", "#1d4f8c", 14)]
    return h, parts


# The Nile basin at 9 units a degree, narrow enough to stand beside the text.
BASIN_MAP = geo.Projection(west=22.0, north=34.2, units_per_degree=9, mid_lat=13)
BASIN_W = 246
BASIN_H = 362  # the Mediterranean's coast to Lake Victoria's south and Burundi


def basin_map(at, extra=()):
    return [*seas(at, ocean=True),
            # Egypt filled as on its own maps, so that its straight borders read as a country.
            poly(at.all(geo.EGYPT), LAND),
            poly(at.all(geo.BASIN), "#dfeccb", "#8aa06a", 1),
            poly(at.all(geo.EGYPT), "none", "#8a6d3b", 1.2),
            *extra,
            polyline(at.all(geo.NILE_EGYPT + geo.ROSETTA[1:]), RIVER, 2),
            polyline(at.all(geo.DAMIETTA), RIVER, 1.5),
            polyline(at.all(geo.NILE_SUDAN), RIVER, 2), polyline(at.all(geo.WHITE_NILE), RIVER, 2),
            polyline(at.all(geo.BLUE_NILE), "#1d4f8c", 2.5), polyline(at.all(geo.ATBARA), RIVER, 1.5),
            polyline(at.all(geo.SOBAT), RIVER, 1.2),
            polyline(at.all(geo.LAKE_NASSER), LAKE, 3),
            *[geo_ellipse(at, c, rx, ry, LAKE) for c, rx, ry in geo.LAKES.values()]]


def number_mark(n, r=9):
    def draw(x, y):
        return [sh(circle(x, y, r, "#8b1a1a")),
                lab(x - 9, y - 9, 18, str(n), "center", "#ffffff", 12 if r > 8 else 11, True)]
    return draw


def nile_basin():
    """The basin map with the states numbered, and under it their key in two columns read from
    the right; the last state's long name takes a row of its own, then the map's two signs."""
    w, row = BASIN_W, 20
    at = BASIN_MAP
    states = [(number_mark(i + 1), name) for i, (name, _) in enumerate(geo.BASIN_STATES)]
    signs = [(lambda x, y: [sh(rect(x - 8, y - 6, 16, 12, "#dfeccb", "#8aa06a", 1))], "حوض النيل"),
             (lambda x, y: [sh(line(x - 8, y, x + 8, y, RIVER, 3))], "النيل وروافده")]
    cells = [(i // 2, i % 2, *e) for i, e in enumerate(states[:10])]
    cells += [(5, 0, *states[10]), (6, 0, *signs[0]), (6, 1, *signs[1])]
    h = BASIN_H + 8 + 7 * row + 4
    parts = [sh(framed(h, PAPER_TINT, w), line(0, BASIN_H, w, BASIN_H, FRAME, 1), border(h, w)),
             sh(rect(3, 3, w - 6, BASIN_H - 3, LAND2, clip=True), *basin_map(at))]
    for r, column, mark, name in cells:
        y = BASIN_H + 8 + r * row + row / 2
        x = w - 16 - column * (w / 2)
        parts += mark(x, y)
        left = 6 if r == 5 else x - 100
        parts.append(lab(left, y - 11, x - 12 - left, name, "right", DARK, 14))
    for i, (_, centre) in enumerate(geo.BASIN_STATES):
        parts += number_mark(i + 1, 7.5)(*at(*centre))  # small enough for Rwanda and Burundi
    nasser = at(32.6, 23.4)  # the lake's northern half, so that its name stands above the border
    victoria = at(33.0, -1.0)
    parts.append(sh(line(nasser[0] + 2, nasser[1], nasser[0] + 16, nasser[1] - 6, BLUE_INK, 1)))
    parts += [lab(30, 4, 120, "البحر المتوسط", "left", BLUE_INK, 13),
              lab(nasser[0] + 16, nasser[1] - 18, 70, "بحيرة ناصر", "left", BLUE_INK, 13, True),
              lab(victoria[0] + 16, victoria[1] + 2, 80, "بحيرة فيكتوريا", "left", BLUE_INK, 12),
              lab(170, 120, 70, "البحر", "center", BLUE_INK, 13),
              lab(170, 136, 70, "الأحمر", "center", BLUE_INK, 13)]
    return h, [*parts, *north(204, 200)]


def plateau(at, centre, rx, ry):
    return ellipse(*at(*centre), rx * at.kx, ry * at.k, "#d9c99a", "#8a6d3b", 1.5)


def two_sources():
    """The two plateaus on the basin map, which stands beside the page's text: their names to the
    east, the highlands' above it, the lakes' with a leader."""
    h, w = BASIN_H, BASIN_W
    at = BASIN_MAP
    eq, ab = at(32.6, -0.6), at(38.2, 10.0)
    figs = [framed(h, LAND2, w), *basin_map(at, [plateau(at, (32.6, -0.6), 3.6, 3.3),
                                                plateau(at, (38.2, 10.0), 3.4, 3.8)]),
            line(eq[0] + 32, eq[1] - 2, 140, 300, BROWN_INK, 1.2), border(h, w)]
    labels = [lab(30, 4, 120, "البحر المتوسط", "left", BLUE_INK, 13),
              lab(144, 146, 96, "هضبة الحبشة", "center", BROWN_INK, 15, True),
              lab(144, 166, 96, "أمطار الصيف", "center", DARK, 13),
              lab(128, 258, 112, "هضبة البحيرات", "center", BROWN_INK, 15, True),
              lab(128, 278, 112, "الاستوائية", "center", BROWN_INK, 15, True),
              lab(128, 299, 112, "أمطار معظم السنة", "center", DARK, 13)]
    return h, [sh(*figs), *labels, *north(204, 34)]


# The White Nile from Lake Victoria to Khartoum, and the meeting of the rivers in Sudan.
WHITE_NILE_MAP = geo.Projection(west=11.4, north=16.9, units_per_degree=12.5, x0=0, y0=0, mid_lat=7)
CONFLUENCE_MAP = geo.Projection(west=25.7, north=19.5, units_per_degree=30, x0=0, y0=0, mid_lat=15)


def rivers(at, blue_sw=3):
    return [polyline(at.all(geo.WHITE_NILE), RIVER, 3), polyline(at.all(geo.SOBAT), RIVER, 2),
            polyline(at.all(geo.BAHR_EL_GHAZAL), RIVER, 2),
            polyline(at.all(geo.NILE_SUDAN), RIVER, 3.5),
            polyline(at.all(geo.BLUE_NILE), "#1d4f8c", blue_sw),
            polyline(at.all(geo.ATBARA), RIVER, 2.5),
            *[geo_ellipse(at, c, rx, ry, LAKE) for c, rx, ry in geo.LAKES.values()]]


def city(at, name):
    return circle(*at(*geo.CITIES[name]), 4.5, RED_INK)


def white_nile():
    h = 250
    at = WHITE_NILE_MAP
    figs = [framed(h, LAND2), poly(at.all(geo.red_sea()), SEA),
            poly(at.all(geo.SUDD), "#b8d4a0", "#6f8f55", 1),
            *rivers(at), city(at, "الخرطوم"), city(at, "جوبا"), city(at, "جينجا"),
            city(at, "ملكال"), border(h)]
    k, j, m, u = (at(*geo.CITIES[n]) for n in ("الخرطوم", "جوبا", "ملكال", "جينجا"))
    v = at(33.0, -1.0)
    sudd = at(30.6, 6.8)
    labels = [lab(k[0] + 8, k[1] - 10, 80, "الخرطوم", "left", RED_INK, 15, True),
              lab(j[0] + 8, j[1] - 10, 60, "جوبا", "left", RED_INK, 14),
              lab(m[0] + 8, m[1] - 24, 60, "ملكال", "left", RED_INK, 14),
              lab(u[0] - 70, u[1] - 12, 62, "جينجا", "right", RED_INK, 14),
              lab(v[0] + 24, v[1] - 10, 100, "بحيرة فيكتوريا", "left", BLUE_INK, 14, True),
              lab(sudd[0] - 150, sudd[1] - 20, 130, "منطقة المستنقعات", "right", "#2f4f1f", 15, True),
              lab(sudd[0] - 150, sudd[1], 130, "(فقد كبير بالتبخر)", "right", "#2f4f1f", 14),
              lab(at(32.4, 12.5)[0] - 108, at(32.4, 12.5)[1] - 10, 100, "النيل الأبيض", "right", BLUE_INK, 15, True),
              lab(at(33.6, 8.6)[0] + 4, at(33.6, 8.6)[1] + 2, 70, "السوباط", "left", BLUE_INK, 14),
              lab(at(28.2, 9.0)[0] - 45, at(28.2, 9.0)[1] - 25, 90, "بحر الغزال", "center", BLUE_INK, 14),
              lab(at(37.3, 12.0)[0] + 11, at(37.3, 12.0)[1] - 9, 90, "النيل الأزرق", "left", "#1d4f8c", 14)]
    parts = [sh(*figs), *labels]
    parts += north(466, 150)
    return h, parts


def confluence():
    h = 300
    at = CONFLUENCE_MAP
    figs = [framed(h, LAND2), *seas(at), *rivers(at, 4), city(at, "الخرطوم"), city(at, "عطبرة"),
            city(at, "بحر دار"), border(h)]
    k, a, b = (at(*geo.CITIES[n]) for n in ("الخرطوم", "عطبرة", "بحر دار"))
    labels = [lab(k[0] - 92, k[1] - 10, 84, "الخرطوم", "right", RED_INK, 16, True),
              lab(a[0] + 8, a[1] - 6, 60, "عطبرة", "left", RED_INK, 14),
              lab(b[0] - 84, b[1] - 4, 76, "بحر دار", "right", RED_INK, 14),
              lab(at(32.6, 13.0)[0] - 110, at(32.6, 13.0)[1] - 10, 100, "النيل الأبيض", "right", BLUE_INK, 16, True),
              lab(at(33.6, 13.55)[0] + 9, at(33.6, 13.55)[1] - 8, 110, "النيل الأزرق", "left", "#1d4f8c", 16, True),
              lab(at(35.7, 15.6)[0] + 6, at(35.7, 15.6)[1] - 10, 100, "نهر عطبرة", "left", BLUE_INK, 16, True),
              lab(at(37.3, 12.0)[0] + 12, at(37.3, 12.0)[1] - 12, 80, "بحيرة تانا", "left", BLUE_INK, 14),
              lab(at(38.6, 10.6)[0] - 20, at(38.6, 10.6)[1] - 2, 110, "هضبة الحبشة", "center", BROWN_INK, 15, True),
              lab(at(39.6, 18.6)[0] - 30, at(39.6, 18.6)[1], 90, "البحر الأحمر", "center", BLUE_INK, 14),
              lab(at(34.2, 18.9)[0] + 4, at(34.2, 18.9)[1] - 6, 110, "نهر النيل إلى مصر", "left", BLUE_INK, 15, True)]
    parts = [sh(*figs), *labels]
    parts += north(466, 150)
    return h, parts


# --- Charts -----------------------------------------------------------------------------

def share_bars():
    """Bars read from the right, as the page does: the axis and its scale stand at the right. The
    chart stands beside its text."""
    w, h = SHARE_W, 204
    base, top, axis = 150, 24, w - 48
    scale = (base - top - 20) / 60.0  # units per billion cubic metres
    bars = [("مصر", 55.5, "#2f6fb0", 112), ("السودان", 18.5, "#8fb8de", 30)]
    figs = [framed(h, w=w), line(16, base, axis, base, DARK, 2), line(axis, base, axis, top, DARK, 1.5)]
    labels = []
    for v in (0, 20, 40, 60):
        y = base - v * scale
        figs.append(line(16, y, axis + 4, y, "#c8c8c8", 1))
        labels.append(lab(axis + 8, y - 11, 34, str(v), "left", DARK, 15))
    for name, value, colour, x in bars:
        bh = value * scale
        figs.append(rect(x, base - bh, 60, bh, colour))
        labels.append(lab(x - 10, base - bh - 26, 80, f"{value:g}", "center", DARK, 17, True))
        labels.append(lab(x - 10, base + 4, 80, name, "center", DARK, 17, True))
    labels.append(lab(6, 176, w - 12, "مليار متر مكعب فى السنة", "center", "#3d3d3d", 15))
    return h, [sh(*figs, border(h, w)), *labels]


SHARE_W = 246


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
    share = 0.8  # about four fifths, as the page says
    a = 2 * math.pi * share
    # Each slice as a fan of points: paths have no arc command.
    n = 48
    fan = [(cx, cy)] + [(cx + r * math.sin(a * i / n), cy - r * math.cos(a * i / n)) for i in range(n + 1)]
    rest = [(cx, cy)] + [(cx + r * math.sin(a + (2 * math.pi - a) * i / 12),
                          cy - r * math.cos(a + (2 * math.pi - a) * i / 12)) for i in range(13)]
    figs = [framed(h), poly(fan, "#7fb069", "#ffffff", 2), poly(rest, "#f0b85a", "#ffffff", 2),
            rect(462, 90, 24, 24, "#7fb069"), rect(462, 160, 24, 24, "#f0b85a")]
    # The key reads from the right: each swatch, then its name.
    labels = [lab(292, 80, 160, "الزراعة", "right", DARK, 17, True),
              lab(292, 102, 160, "نحو 80% من المياه", "right", DARK, 15),
              lab(292, 150, 160, "المنازل والصناعة", "right", DARK, 17, True),
              lab(292, 172, 160, "نحو 20% من المياه", "right", DARK, 15)]
    return h, [sh(*figs, border(h)), *labels]



def person(x, y, colour="#5a3a12"):
    """A small figure of a person standing on y."""
    return circle(x, y - 19, 4, colour) + rect(x - 4.5, y - 14, 9, 14, colour, r=3)


def per_person():
    """The same Nile share for more and more people: each one's part falls below the 1,000 line.
    Read from the right, oldest first; the bars show the fall, not measured values."""
    h = 220
    base, line_y = 150, 90  # the line of water poverty, 1,000 cubic metres a person a year
    columns = [("عند اتفاقية 1959", 130, 2), ("اليوم", 36, 5), ("مع زيادة السكان", 24, 7)]
    figs, labels = [framed(h)], []
    for i, (name, bar, people) in enumerate(columns):
        cx = 420 - i * 165
        figs.append(rect(cx - 35, base - bar, 70, bar, "#2f6fb0" if bar > 100 else "#8fb8de"))
        labels.append(lab(cx - 75, base + 6, 150, name, "center", DARK, 15, True))
        figs += [person(cx + (k - (people - 1) / 2) * 15, 208) for k in range(people)]
    figs.append(line(20, base, 490, base, DARK, 2))
    figs += [line(x, line_y, x + 10, line_y, RED_INK, 2.5) for x in range(20, 490, 16)]
    labels.append(lab(20, line_y - 30, 300, "خط الفقر المائى: 1000\u00a0متر مكعب للفرد", "center",
                      RED_INK, 15, True))
    labels.append(lab(20, 8, 300, "العمود: نصيب الفرد من الماء فى السنة", "center", DARK, 15))
    return h, [sh(*figs, border(h)), *labels]

# --- Sections and diagrams --------------------------------------------------------------

def water_dots(x0, y0, dx, dy, cols, rows, plate):
    """Drops of water in the rock, none under or against a label's plate (x, y, w, h)."""
    px, py, pw, ph = plate
    out = []
    for i in range(cols * rows):
        x, y = x0 + (i % cols) * dx, y0 + (i // cols) * dy
        if px - 6 <= x <= px + pw + 6 and py - 6 <= y <= py + ph + 6:
            continue
        out.append(circle(x, y, 3, LAKE))
    return out


def groundwater():
    h = 290
    figs = [framed(h, "#eaf3fa"),
            rect(0, 90, W, 40, "#c9a878"),
            rect(0, 130, W, 90, "#e3c98f"),
            *water_dots(20, 145, 30, 22, 17, 3, (40, 158, 190, 26)),
            rect(0, 220, W, 70, "#5f5f5f"),
            rect(388, 40, 14, 175, "#6b6b6b"), rect(392, 44, 6, 170, "#ffffff"),
            rect(376, 30, 38, 12, "#6b6b6b"),
            *[line(60 + i * 40, 28, 50 + i * 40, 74, "#4f8fcf", 2) for i in range(6)],
            arrow(270, 92, 270, 140, BLUE_INK, 2.5), arrow(330, 92, 330, 140, BLUE_INK, 2.5),
            rect(40, 158, 190, 26, "#e3c98f", "none", 1, 6),
            border(h)]
    labels = [lab(120, 6, 80, "مطر", "center", BLUE_INK, 16, True),
              lab(10, 96, 200, "تربة وصخور", "right", BROWN_INK, 15),
              lab(6, 160, 230, "صخور مسامية بها مياه", "center", DARK, 16, True),
              lab(10, 240, 260, "طبقة صماء لا تنفذ منها المياه", "center", "#ffffff", 16, True),
              lab(420, 60, 80, "بئر", "left", DARK, 17, True)]
    return h, [sh(*figs), *labels]


def aquifer():
    h = 272
    figs = [framed(h, "#eaf3fa"),
            rect(0, 40, W, 50, "#e8d6a6"),
            rect(0, 90, W, 45, "#c8a582"),
            rect(0, 135, W, 100, "#e0b870"),
            *water_dots(24, 152, 31, 22, 16, 4, (290, 174, 190, 48)),
            rect(290, 174, 190, 48, "#e0b870", "none", 1, 8),
            rect(0, 235, W, h - 235, "#7a6a6a"),
            rect(240, 20, 12, 150, "#555555"), rect(243, 24, 6, 142, "#ffffff"),
            border(h)]
    labels = [lab(270, 6, 120, "بئر عميقة", "left", DARK, 16, True),
              lab(10, 54, 220, "رمال وصخور السطح", "right", BROWN_INK, 16),
              lab(10, 102, 220, "طبقة صلصالية", "right", DARK, 16, True),
              lab(270, 176, 230, "الحجر الرملى النوبى", "center", DARK, 17, True),
              lab(270, 198, 230, "(الطبقة الحاملة للمياه)", "center", DARK, 15),
              lab(10, 242, 240, "صخور القاعدة الصلبة", "right", "#ffffff", 16, True)]
    return h, [sh(*figs), *labels]


def well_field():
    h = 280
    plants = []
    for i in range(8):
        x = 40 + i * 26
        plants += [line(x, 112, x, 92, "#3f7d32", 3), ellipse(x - 6, 96, 6, 3, "#5a9a45"),
                   ellipse(x + 6, 100, 6, 3, "#5a9a45")]
    figs = [framed(h, "#eaf3fa"), rect(0, 112, W, 50, "#e8d6a6"), rect(0, 162, W, 60, "#e0b870"),
            *water_dots(20, 178, 30, 22, 17, 2, (40, 186, 180, 26)),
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
    h = 258
    figs = [framed(h, "#eaf3fa"),
            poly([(0, 54), (260, 84), (260, h), (0, h)], "#d9c39a", "#8a6d3b", 1.5),
            rect(260, 84, W - 260, h - 84, "#d9c39a"),
            ellipse(360, 172, 100, 60, "#8c8c8c"), ellipse(360, 172, 92, 52, "#eaf3fa"),
            path("M268,182 C290,224 430,224 452,182 Z", "none", 0, LAKE),
            rect(350, 72, 20, 46, "#8c8c8c"), rect(336, 68, 48, 8, "#5b5b5b"),
            *[line(40 + i * 40, 10, 30 + i * 40, 42, "#4f8fcf", 2) for i in range(5)],
            arrow(90, 67, 250, 88, BLUE_INK, 2.5),
            line(252, 88, 290, 138, RIVER, 8), border(h)]
    labels = [lab(206, 12, 60, "مطر", "left", BLUE_INK, 16, True),
              lab(135, 154, 120, "مدخل الماء", "right", BLUE_INK, 16, True),
              lab(20, 112, 220, "أرض منحدرة تجمع المطر", "center", BROWN_INK, 16, True),
              lab(390, 42, 110, "فتحة مغطاة", "left", DARK, 15),
              lab(300, 132, 120, "خزان محفور", "center", DARK, 16, True),
              lab(280, 230, 160, "ماء مخزون", "center", BLUE_INK, 16, True)]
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
    h = 112
    figs = [framed(h), rect(300, 8, 200, 96, RIVER, "none", 1, 12)]
    labels = [lab(304, 12, 192, "نهر النيل", "center", "#ffffff", 18, True),
              lab(304, 40, 192, "المصدر الرئيسى", "center", "#ffffff", 16),
              lab(304, 66, 192, "نصيب مصر 55.5 مليار متر مكعب", "center", "#ffffff", 15)]
    others = ["المياه الجوفية", "الأمطار والسيول", "تحلية مياه البحر", "إعادة استخدام الصرف"]
    for k, name in enumerate(others):
        x, y = 150 - (k % 2) * 142, 8 + (k // 2) * 52
        figs.append(rect(x, y, 136, 44, "#dde9f3", "#9dbbd6", 1.5, 8))
        labels.append(lab(x + 2, y + 11, 132, name, "center", DARK, 15, True))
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
    labels = [lab(330, 8, 170, "نقاطة", "right", DARK, 16, True),
              lab(10, 8, 250, "أنبوب التنقيط بجوار النباتات", "left", DARK, 16, True),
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
              lab(150, 36, 190, "جسم السد", "center", DARK, 16, True),
              lab(385, 146, 120, "محطة الكهرباء", "left", DARK, 15),
              lab(380, 226, 126, "مجرى النيل", "center", DARK, 16, True),
              lab(10, 10, 64, "الجنوب", "left", DARK, 15, True),
              lab(436, 10, 64, "الشمال", "right", DARK, 15, True),
              lab(180, 10, 150, "اتجاه جريان النيل", "center", BLUE_INK, 14)]
    figs.append(arrow(334, 22, 430, 22, BLUE_INK, 2))
    return h, [sh(*figs), *labels]


def tap():
    h = 204
    figs = [framed(h, "#eaf3fa"),
            rect(330, 70, 140, 30, "#9aa5b1", "#555555", 1.5, 6),
            rect(330, 70, 30, 80, "#9aa5b1", "#555555", 1.5, 6),
            rect(400, 46, 16, 26, "#7a8591"), rect(380, 38, 56, 12, "#7a8591", "none", 1, 5),
            path("M345,160 C335,180 335,192 345,196 C355,192 355,180 345,160 Z", "none", 0, LAKE),
            circle(130, 88, 60, "#ffffff", "#2e7d32", 6),
            path("M100,90 L123,114 L164,64", "#2e7d32", 9), border(h)]
    labels = [lab(40, 162, 180, "أغلق بإحكام", "center", "#1b4d1e", 17, True),
              lab(250, 168, 85, "قطرة", "right", BLUE_INK, 15)]
    return h, [sh(*figs), *labels]


def poster():
    h = 224
    drop = "M255,22 C220,70 196,104 196,136 C196,168 224,186 255,186 C286,186 314,168 314,136 C314,104 290,70 255,22 Z"
    figs = [framed(h, "#fdf3d8"), rect(60, 8, 390, 208, "#ffffff", "#c9a878", 2, 12),
            path(drop, "none", 0, RIVER)]
    labels = [lab(200, 114, 110, "كل قطرة", "center", "#ffffff", 18, True),
              lab(200, 138, 110, "لها قيمة", "center", "#ffffff", 18, True),
              lab(70, 188, 370, "حافظ على الماء", "center", BLUE_INK, 16, True)]
    return h, [sh(*figs, border(h)), *labels]


def warning():
    h = 180
    figs = [framed(h, "#fdf3d8"),
            poly([(140, 14), (232, 166), (48, 166)], "#f2c14e", "#8b1a1a", 6),
            path("M86,130 Q104,117 122,130 Q140,143 158,130 Q176,117 194,130", "#1d4f8c", 5),
            path("M94,149 Q112,136 130,149 Q148,162 166,149 Q180,139 190,147", "#1d4f8c", 5),
            rect(132, 50, 16, 36, "#8b1a1a", "none", 1, 4), circle(140, 100, 7, "#8b1a1a"),
            border(h)]
    labels = [lab(270, 56, 220, "خطر السيول", "center", RED_INK, 20, True),
              lab(270, 96, 220, "ابتعد عن مجارى الأودية", "center", DARK, 16)]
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


# The blank maps of the review pages, smaller: Egypt in the middle, sea above the delta for the
# branches' numbers.
QUIZ_MAP = geo.Projection(west=17.0, north=33.2, units_per_degree=22, mid_lat=27)
QUIZ_H = QUIZ_MAP(30, 22)[1] + 12


def egypt_quiz():
    h = QUIZ_H
    at = QUIZ_MAP
    parts = egypt_base(h, proj=at)  # a blank map: no names
    parts += marker(*at(32.9, 24.09), 1) + marker(*at(31.24, 30.05), 2)
    # The branches lie close together at this scale: their numbers stand in the sea, with leaders.
    rx, ry = at(30.55, 31.2)
    dx, dy = at(31.45, 31.1)
    r3, r4 = at(29.9, 32.45), at(32.1, 32.45)
    parts += [sh(line(*r3, rx, ry, "#8b1a1a", 1.5), line(*r4, dx, dy, "#8b1a1a", 1.5))]
    parts += marker(*r3, 3) + marker(*r4, 4)
    parts += marker(*at(32.0, 22.55), 5) + marker(*at(33.9, 29.6), 6)
    return h, parts


def oases_quiz():
    h = QUIZ_H
    at = QUIZ_MAP
    parts = egypt_base(h, proj=at)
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
    per_person, poster, warning, lessons, egypt_quiz, oases_quiz, compare_table, sources)}


# Figures narrower than the text, set beside it: their widths.
WIDTHS = {"nile_basin": BASIN_W, "two_sources": BASIN_W, "share_bars": SHARE_W}

# Figures that are tables: captioned "جدول", numbered apart from the figures.
TABLES = {"compare_table"}
