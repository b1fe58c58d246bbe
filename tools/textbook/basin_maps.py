"""The maps of the Nile's basin and its sources: the basin's states, the two Niles, the White Nile
and the confluence, drawn on geo's coasts, borders and rivers through a projection each."""
import geo
from drawing import (BLUE_INK, BROWN_INK, DARK, FRAME, LAKE, LAND, LAND2, PAPER_TINT, RED_INK,
    RIVER, border, circle, ellipse, framed, lab, line, north, path, poly, polyline, rect, sh)
from maps import BORDER_INK, borders, geo_ellipse, seas


BASIN_MAP = geo.Projection(west=22.0, north=34.2, units_per_degree=9, mid_lat=13)


BASIN_W = 246


BASIN_H = 362  # the Mediterranean's coast to Lake Victoria's south and Burundi


# On the smaller maps the gorge's arc would read as a hook: the Blue Nile's course without it.


BLUE_NILE_SMALL = [geo.BLUE_NILE[0], *geo.BLUE_NILE[-4:]]


def states(at, basin=False):
    """The seas, the eleven Nile Basin states in the land colour of Egypt's own maps and their
    neighbours greyer, the basin itself if asked for, and the states' borders over them."""
    out = [*seas(at, ocean=True), poly(at.all(geo.basin_states_land()), LAND)]
    if basin:
        out.append(poly(at.all(geo.BASIN), "#dfeccb", "#6f8f55", 1.2))
    return out + [borders(at, geo.BORDERS)]


def basin_map(at, extra=()):
    return [*states(at, basin=True), *extra,
            polyline(at.all(geo.NILE_EGYPT + geo.ROSETTA[1:]), RIVER, 2),
            polyline(at.all(geo.DAMIETTA), RIVER, 1.5),
            polyline(at.all(geo.NILE_SUDAN), RIVER, 2), polyline(at.all(geo.WHITE_NILE), RIVER, 2),
            polyline(at.all(BLUE_NILE_SMALL), "#1d4f8c", 2.5),
            polyline(at.all(geo.ATBARA), RIVER, 1.5),
            polyline(at.all(geo.SOBAT), RIVER, 1.2),
            polyline(at.all(geo.LAKE_NASSER), LAKE, 3),
            *[geo_ellipse(at, c, rx, ry, LAKE) for c, rx, ry in geo.LAKES.values()]]


def plated(x, y, w, t, color, size, bold=False):
    """A name on a plate of the land's colour, where the borders leave it no clear place."""
    return [sh(rect(x - 2, y + 2, w + 4, size + 4, LAND, r=3)), lab(x, y, w, t, "left", color, size, bold)]


def number_mark(n, r=9):
    def draw(x, y):
        size = 12 if r > 8 else 11 if r > 7 else 10
        return [sh(circle(x, y, r, "#8b1a1a")),
                # The digits' ink stands about half their size below the text's top.
                lab(x - 9, y - round(0.52 * size, 1), 18, str(n), "center", "#ffffff", size, True)]
    return draw


def nile_basin():
    """The basin map with the states numbered, and under it their key in two columns read from
    the right; the last state's long name takes a row of its own, then the map's signs."""
    w, row = BASIN_W, 20
    at = BASIN_MAP
    states = [(number_mark(i + 1), name) for i, (name, _) in enumerate(geo.BASIN_STATES)]
    signs = [(lambda x, y: [sh(rect(x - 8, y - 6, 16, 12, "#dfeccb", "#6f8f55", 1.2))], "حوض النيل"),
             (lambda x, y: [sh(line(x - 8, y, x + 8, y, RIVER, 3))], "النيل وروافده"),
             (lambda x, y: [sh(path(f"M{x - 10},{y} L{x - 5},{y} M{x - 2.5},{y} L{x + 2.5},{y} "
                                    f"M{x + 5},{y} L{x + 10},{y}", BORDER_INK, 1.4))], "حدود الدول")]
    cells = [(i // 2, i % 2, *e) for i, e in enumerate(states[:10])]
    cells += [(5, 0, *states[10]), (6, 0, *signs[0]), (6, 1, *signs[1]), (7, 0, *signs[2])]
    h = BASIN_H + 8 + 8 * row + 4
    parts = [sh(framed(h, PAPER_TINT, w), line(0, BASIN_H, w, BASIN_H, FRAME, 1), border(h, w)),
             sh(rect(3, 3, w - 6, BASIN_H - 3, LAND2, clip=True), *basin_map(at))]
    for r, column, mark, name in cells:
        y = BASIN_H + 8 + r * row + row / 2
        x = w - 16 - column * (w / 2)
        parts += mark(x, y)
        left = 6 if r == 5 else x - 100
        parts.append(lab(left, y - 11, x - 12 - left, name, "right", DARK, 14))
    for i, (name, centre) in enumerate(geo.BASIN_STATES):
        small = name in ("رواندا", "بوروندى")  # their marks inside their borders
        parts += number_mark(i + 1, 6 if small else 7.5)(*at(*centre))
    nasser = at(32.6, 23.4)  # the lake's northern half, so that its name stands above the border
    victoria = at(33.0, -1.0)
    parts.append(sh(line(nasser[0] + 2, nasser[1], nasser[0] + 38, nasser[1] - 6, BLUE_INK, 1)))
    parts += [lab(30, 4, 120, "البحر المتوسط", "left", BLUE_INK, 13),
              lab(nasser[0] + 40, nasser[1] - 14, 70, "بحيرة ناصر", "left", BLUE_INK, 13, True),
              *plated(victoria[0] + 27, victoria[1] + 6, 66, "بحيرة فيكتوريا", BLUE_INK, 12),
              lab(176, 120, 60, "البحر", "center", BLUE_INK, 13),
              lab(176, 136, 60, "الأحمر", "center", BLUE_INK, 13),
              # The sea is too narrow here for its name: a leader from the name to the water.
              sh(line(188, 140, *at(38.3, 19.2), BLUE_INK, 1))]
    return h, [*parts, *north(205, 12)]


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
              sh(rect(146, 143, 92, 45, PAPER_TINT, FRAME, 1, 6),
                 rect(130, 255, 108, 67, PAPER_TINT, FRAME, 1, 6)),
              lab(144, 146, 96, "هضبة الحبشة", "center", BROWN_INK, 15, True),
              lab(144, 166, 96, "أمطار الصيف", "center", DARK, 13),
              lab(128, 258, 112, "هضبة البحيرات", "center", BROWN_INK, 15, True),
              lab(128, 278, 112, "الاستوائية", "center", BROWN_INK, 15, True),
              lab(128, 299, 112, "أمطار معظم السنة", "center", DARK, 13)]
    return h, [sh(*figs), *labels, *north(204, 34)]


# The White Nile from Lake Victoria to Khartoum, and the meeting of the rivers in Sudan.


WHITE_NILE_MAP = geo.Projection(west=16.0, north=17.0, units_per_degree=15, x0=0, y0=0, mid_lat=7)


CONFLUENCE_MAP = geo.Projection(west=25.7, north=19.5, units_per_degree=30, x0=0, y0=0, mid_lat=15)


def rivers(at, blue_sw=3, blue=geo.BLUE_NILE):
    return [polyline(at.all(geo.WHITE_NILE), RIVER, 3), polyline(at.all(geo.SOBAT), RIVER, 2),
            polyline(at.all(geo.BAHR_EL_GHAZAL), RIVER, 2),
            polyline(at.all(geo.NILE_SUDAN), RIVER, 3.5),
            polyline(at.all(blue), "#1d4f8c", blue_sw),
            polyline(at.all(geo.ATBARA), RIVER, 2.5),
            *[geo_ellipse(at, c, rx, ry, LAKE) for c, rx, ry in geo.LAKES.values()]]


def city(at, name):
    return circle(*at(*geo.CITIES[name]), 4.5, RED_INK)


def white_nile():
    """The White Nile from Lake Victoria to Khartoum across the states it flows through; the
    swamps' name stands in the free land to the west, led to them, where the borders leave no
    room beside them."""
    h = 304  # down to 3 degrees south, below Lake Victoria
    at = WHITE_NILE_MAP
    figs = [framed(h, LAND2), *states(at), poly(at.all(geo.SUDD), "#b8d4a0", "#6f8f55", 1),
            *rivers(at, blue=BLUE_NILE_SMALL), city(at, "الخرطوم"), city(at, "جوبا"),
            city(at, "جينجا"), line(112, 152, 206, 146, "#2f4f1f", 1.2), border(h)]
    k, j = (at(*geo.CITIES[n]) for n in ("الخرطوم", "جوبا"))
    labels = [lab(k[0] - 88, k[1] - 10, 80, "الخرطوم", "right", RED_INK, 15, True),
              lab(j[0] + 8, j[1] - 10, 60, "جوبا", "left", RED_INK, 14),
              lab(279, 240.5, 40, "جينجا", "left", RED_INK, 14),
              lab(280, 258.5, 90, "بحيرة فيكتوريا", "left", BLUE_INK, 14, True),
              lab(6, 135, 104, "منطقة المستنقعات", "right", "#2f4f1f", 15, True),
              lab(6, 155, 104, "(فقد كبير بالتبخر)", "right", "#2f4f1f", 14),
              lab(at(32.4, 12.5)[0] - 108, at(32.4, 12.5)[1] - 10, 100, "النيل الأبيض", "right", BLUE_INK, 15, True),
              lab(265, 131.5, 50, "السوباط", "left", BLUE_INK, 14),
              lab(153, 126.5, 60, "بحر الغزال", "left", BLUE_INK, 14),
              lab(324, 65.5, 70, "النيل الأزرق", "left", "#1d4f8c", 14)]
    parts = [sh(*figs), *labels]
    parts += north(466, 150)
    return h, parts


def confluence():
    h = 300
    at = CONFLUENCE_MAP
    figs = [framed(h, LAND2), *states(at), *rivers(at, 4), city(at, "الخرطوم"), city(at, "عطبرة"),
            city(at, "بحر دار"), border(h)]
    k, a, b = (at(*geo.CITIES[n]) for n in ("الخرطوم", "عطبرة", "بحر دار"))
    labels = [lab(k[0] - 92, k[1] - 10, 84, "الخرطوم", "right", RED_INK, 16, True),
              lab(a[0] + 8, a[1] - 6, 60, "عطبرة", "left", RED_INK, 14),
              lab(b[0] - 84, b[1] - 4, 76, "بحر دار", "right", RED_INK, 14),
              lab(at(32.6, 13.0)[0] - 110, at(32.6, 13.0)[1] - 10, 100, "النيل الأبيض", "right", BLUE_INK, 16, True),
              lab(at(33.6, 13.55)[0] + 9, at(33.6, 13.55)[1] - 8, 100, "النيل الأزرق", "left", "#1d4f8c", 15, True),
              lab(at(34.9, 17.1)[0], at(34.9, 17.1)[1] - 3, 60, "نهر عطبرة", "left", BLUE_INK, 16, True),
              lab(at(37.3, 12.0)[0] + 12, at(37.3, 12.0)[1] - 12, 80, "بحيرة تانا", "left", BLUE_INK, 14),
              lab(at(38.6, 10.6)[0] - 20, at(38.6, 10.6)[1] - 2, 110, "هضبة الحبشة", "center", BROWN_INK, 15, True),
              lab(at(39.6, 18.6)[0] - 30, at(39.6, 18.6)[1], 90, "البحر الأحمر", "center", BLUE_INK, 14),
              lab(at(34.2, 18.9)[0] + 4, at(34.2, 18.9)[1] - 6, 110, "نهر النيل إلى مصر", "left", BLUE_INK, 15, True)]
    parts = [sh(*figs), *labels]
    parts += north(466, 8)
    return h, parts
