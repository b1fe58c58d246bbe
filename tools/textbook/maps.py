"""The maps among the figures: Egypt, its oases, rain and delta, drawn on geo's coasts, borders
and rivers through a projection each; the sea and ellipse helpers the basin's maps share."""
import math

import geo
from drawing import (BLUE_INK, BROWN_INK, DARK, FRAME, GREEN, LAKE, LAND, LAND2, RED_INK, RIVER,
    SEA, arrow, border, circle, ellipse, framed, lab, line, north, path, poly, polyline, rect, sh)


def geo_ellipse(proj, centre, rx_deg, ry_deg, fill):
    cx, cy = proj(*centre)
    return ellipse(cx, cy, max(rx_deg * proj.kx, 1.5), max(ry_deg * proj.k, 1.5), fill)


BORDER_INK = "#6b4f2e"


def borders(at, points_list, stroke=BORDER_INK, sw=1):
    """State borders as one path, each border a run of short dashes, as an atlas draws them."""
    dash, gap = 4.0, 2.0
    d = []
    for points in points_list:
        xy = at.all(points)
        left = dash  # of the dash being drawn
        on = True
        d.append(f"M{xy[0][0]:g},{xy[0][1]:g}")
        for (x1, y1), (x2, y2) in zip(xy, xy[1:]):
            seg = math.hypot(x2 - x1, y2 - y1)
            t = 0.0
            while seg - t > 1e-6:
                step = min(left, seg - t)
                t += step
                left -= step
                x, y = round(x1 + (x2 - x1) * t / seg, 1), round(y1 + (y2 - y1) * t / seg, 1)
                d.append(f"{'L' if on else 'M'}{x:g},{y:g}")
                if left <= 1e-6:
                    on = not on
                    left = dash if on else gap
    return path(" ".join(d), stroke, sw)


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
            poly(proj.all(geo.EGYPT), LAND),
            # Its coasts drawn solid, its borders with Libya, Sudan and Asia dashed.
            polyline(proj.all(geo.MED_COAST_WEST + geo.MED_COAST_SINAI[1:]), "#8a6d3b", 1.5),
            polyline(proj.all(geo.AQABA_WEST + geo.SUEZ_EAST[1:] + geo.RED_SEA_WEST), "#8a6d3b", 1.5),
            borders(proj, [geo.LIBYA_BORDER, geo.SOUTH_BORDER, [geo.RAFAH, geo.TABA]], sw=1.5),
            *extra,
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
        lab(asw[0] - 66, asw[1] - 30, 50, "أسوان", "right", RED_INK, 15, True),
        lab(ax - 104, ay - 8, 94, "السد العالى", "right", DARK, 14),
        lab(at(28.6, 26.6)[0] - 60, at(28.6, 26.6)[1], 120, "الصحراء الغربية", "center", BROWN_INK, 14),
        # Between the Nile's bend at Qena and the Red Sea, where the desert is widest.
        lab(at(33.7, 25.5)[0] - 28, at(33.7, 25.5)[1] - 10, 48, "الصحراء", "center", BROWN_INK, 13),
        lab(at(33.7, 25.5)[0] - 20, at(33.7, 25.5)[1] + 8, 48, "الشرقية", "center", BROWN_INK, 13),
        lab(at(30.7, 28.3)[0] - 84, at(30.7, 28.3)[1] - 10, 76, "نهر النيل", "right", BLUE_INK, 15, True),
        lab(at(33.85, 29.95)[0] - 28, at(33.85, 29.95)[1] - 10, 56, "سيناء", "center", BROWN_INK, 15, True),
        lab(300, 6, 90, "قناة السويس", "left", "#1d4f8c", 14),
        lab(at(34.3, 27.2)[0], at(34.3, 27.2)[1] - 6, 90, "خليج السويس", "left", BLUE_INK, 14),
        lab(aqaba[0] + 34, aqaba[1] - 10, 90, "خليج العقبة", "left", BLUE_INK, 14),
        lab(delta[0] - 130, delta[1] - 4, 40, "الدلتا", "right", "#2f4f1f", 14, True),
        lab(rafah[0] + 7, rafah[1] - 4, 40, "رفح", "left", RED_INK, 14),
        lab(taba[0] + 8, taba[1] - 16, 40, "طابا", "left", RED_INK, 14),
    ]
    gs = at(34.3, 27.2)
    parts += nasser_name()
    parts.append(sh(line(306, 22, canal[0] + 1, canal[1], "#1d4f8c", 1.2),
                    line(gs[0] - 2, gs[1] + 4, suez[0] + 2, suez[1], BLUE_INK, 1.2),
                    line(aqaba[0] + 34, aqaba[1], aqaba[0] + 2, aqaba[1], BLUE_INK, 1.2),
                    line(delta[0] - 88, delta[1] + 4, delta[0], delta[1], "#2f4f1f", 1.2)))
    parts += north(466, 30)
    return h, parts


OASES = {"سيوة": (25.52, 29.2), "البحرية": (28.9, 28.35), "الفرافرة": (27.97, 27.06),
         "الداخلة": (29.0, 25.5), "الخارجة": (30.55, 25.45)}


def oases():
    h = EGYPT_NAMED_H
    at = EGYPT_MAP
    parts = egypt_base(h)
    parts.append(sh(*[circle(*at(*p), 6, "#2e7d32", "#ffffff", 1.5) for p in OASES.values()]))
    # Siwa's name east of its dot, off the western border; Kharga's under and west of its dot,
    # off the Nile, which it does not stand on.
    place = {"سيوة": (10, -10, "left"), "البحرية": (-92, -10, "right"),
             "الفرافرة": (10, -10, "left"), "الداخلة": (-92, -10, "right"),
             "الخارجة": (-76, 8, "right")}
    for name, p in OASES.items():
        x, y = at(*p)
        dx, dy, align = place[name]
        w = 60 if align == "center" else 82
        parts.append(lab(x + dx, y + dy, w, name, align, "#1b4d1e", 15, True))
    parts += egypt_names() + nasser_name()
    parts += [lab(at(28.0, 24.6)[0] - 70, at(28.0, 24.6)[1] + 12, 140, "الصحراء الغربية",
                  "center", BROWN_INK, 15)]
    # The key, in the free north-east corner, clear of every coast and border.
    kx = 510 - 8 - 76
    parts.append(sh(rect(kx, 8, 76, 30, "#ffffff", FRAME, 1, 6),
                    circle(kx + 62, 8 + 15, 6, "#2e7d32", "#ffffff", 1.5)))
    parts.append(lab(kx + 4, 8 + 4, 50, "واحة", "right", DARK, 14))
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
              lab(alex[0] + 2, alex[1] - 31, 80, "الإسكندرية", "left", DARK, 14),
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
              lab(at(29.9, 31.2)[0] - 58, at(29.9, 31.2)[1] - 27, 80, "الإسكندرية", "center", DARK, 14),
              lab(at(31.81, 31.42)[0] + 14, at(31.81, 31.42)[1] - 31, 60, "دمياط", "left", DARK, 14),
              lab(at(30.42, 31.4)[0] - 30, at(30.42, 31.4)[1] - 32, 60, "رشيد", "center", DARK, 14),
              lab(at(32.32, 30.6)[0] + 4, at(32.32, 30.6)[1] - 10, 90, "قناة السويس", "left", "#1d4f8c", 14)]
    return h, parts


# The Nile basin at 9 units a degree, narrow enough to stand beside the text.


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
    # Siwa's marker a little east of the oasis, so that it clears the western border.
    spots = dict(OASES, **{"سيوة": (25.85, 29.2)})
    for n, p in enumerate(spots.values(), start=1):
        parts += marker(*at(*p), n)
    return h, parts
