"""The works that make water fit to use again, each drawn as a scene read from the right, as the
page is: the sea through a desalination plant to the tap, drainage water mixed with Nile water
for new land, a city's sewage through its treatment to a forest. Each stage carries its number.
Pipes are filled bands, not strokes, so that the names beside them never lie across a line."""
from drawing import (BLUE_INK, DARK, LAKE, RIVER, W, arrow, border, circle, ellipse, framed, lab,
    path, poly, rect, sh)

H = 280
GROUND = 212  # the ground line of the scenes drawn from the side
SOIL = "#e3d3b0"
SAND = "#ecdcb4"
PIPE = "#6e7882"
PLANT = "#9aa5b1"
WINDOW = "#dfe7ef"
STEP = "#1f4e79"


def step(x, y, n):
    """A stage's number on a disc, read before its name."""
    return [sh(circle(x, y, 11, STEP)), lab(x - 11, y - 10, 22, str(n), "center", "#ffffff", 14, True)]


def named(x, y, w, lines, size=15):
    """A stage's name, a line or two centred in the box from (x, y), the first line bold."""
    return [lab(x, y + i * (size + 5), w, t, "center", DARK, size, i == 0) for i, t in enumerate(lines)]


def waves(x0, x1, ys, colour="#ffffff"):
    out = []
    for y in ys:
        d = f"M{x0},{y}"
        for x in range(x0, x1, 30):
            d += f" Q{x + 7.5},{y - 8} {x + 15},{y} Q{x + 22.5},{y + 8} {x + 30},{y}"
        out.append(path(d, colour, 2.5))
    return out


def desalination():
    sea_x = 404
    figs = [framed(H), rect(0, GROUND, sea_x, H - GROUND, SOIL),
            # The sea, its shore at the right of the land.
            rect(sea_x, 96, W - sea_x, H - 96, LAKE), *waves(sea_x + 8, W - 10, (116, 146)),
            # 1: a pump draws the sea's water into the plant.
            rect(330, 150, sea_x - 330 + 20, 10, PIPE), circle(372, 155, 13, "#4a6f8f"),
            poly([(364, 155), (378, 147), (378, 163)], "#ffffff"),
            # 2: the plant, cut open at its membranes: salty water pressed through at the right,
            # fresh water on the left, the salts held back.
            rect(176, 86, 154, GROUND - 86, PLANT), rect(170, 78, 166, 10, PIPE),
            rect(190, 96, 126, 74, "#ffffff", r=4),
            rect(256, 100, 56, 66, "#7fb0d8"), rect(194, 100, 56, 66, "#cfe8fa"),
            *[rect(251, y, 4, 6, STEP) for y in range(100, 166, 10)],
            *[circle(x, y, 2.6, "#ffffff", "#5a6b7a", 1) for x, y in
              ((266, 112), (282, 124), (298, 110), (270, 142), (290, 150), (302, 134), (276, 158))],
            arrow(300, 182, 206, 182, BLUE_INK, 2.5),
            # 3: the fresh water to a tank, and on to the town's taps.
            rect(126, 150, 50, 10, PIPE), rect(48, 110, 78, GROUND - 110, "#8fc3ea"),
            ellipse(87, 110, 39, 9, "#b9dcf3"), rect(48, 200, 78, 12, "#6fa8d6"),
            rect(18, 160, 30, 8, PIPE), rect(14, 160, 8, 18, PIPE),
            path("M18,184 C23,192 23,198 18,198 C13,198 13,192 18,184 Z", RIVER, 1, RIVER),
            # The water left very salty runs back under the ground to the sea, far from the shore.
            rect(286, GROUND, 10, 32, PIPE), rect(286, 236, W - 36 - 286, 10, PIPE),
            poly([(W - 36, 228), (W - 18, 241), (W - 36, 254)], PIPE),
            border(H)]
    labels = [*step(457, 16, 1), *named(sea_x + 6, 32, 94, ["مياه البحر", "المالحة"]),
              *step(253, 16, 2), *named(176, 32, 154, ["محطة التحلية", "أغشية تحجز الأملاح"]),
              *step(87, 16, 3), *named(35, 32, 104, ["مياه عذبة", "للشرب"]),
              lab(36, 250, 246, "يعاد الماء شديد الملوحة إلى البحر", "center", DARK, 15)]
    return H, [sh(*figs), *labels]


def drainage_reuse():
    """Seen from above: the old fields' drain at the right, a canal of Nile water from below,
    their mixing where the salt is measured, and the mixed water led to new land in the desert."""
    drain, nile, mixed = "#7d8b55", RIVER, "#4f8a9a"
    field = [rect(362, 44, 136, 102, "#b5d69a")]
    field += [rect(370, y, 120, 5, "#6f9e4f") for y in range(54, 140, 14)]
    field += [rect(x, 146, 4, 10, drain) for x in (384, 428, 472)]  # the field's water to the drain
    new_land = [rect(12, 44, 160, 168, SAND)]
    # Channels up between the rows of young plants, from the water along the land's foot.
    new_land += [rect(x, 58, 3, 146, mixed) for x in range(42, 170, 26)]
    new_land += [circle(x, y, 5, "#5f9a3f") for x in range(30, 170, 26) for y in range(70, 200, 28)]
    figs = [framed(H), *field, *new_land,
            # 1: the drain under the fields, running left.
            rect(250, 156, 248, 16, drain),
            # The canal of Nile water, from the right along the foot, up to the mixing.
            rect(250, 236, 248, 16, nile), rect(250, 172, 16, 80, nile),
            # 2: the basin where they mix, its salt measured on the gauge.
            rect(212, 146, 76, 50, mixed, r=6), circle(250, 122, 14, "#ffffff", DARK, 1.5),
            path("M250,122 L258,112", DARK, 2), rect(248, 136, 4, 10, DARK),
            # 3: the mixed water led along the new land's edge, then in among its young plants.
            rect(172, 164, 40, 16, mixed), rect(12, 204, 176, 12, mixed), rect(172, 164, 16, 52, mixed),
            arrow(480, 164, 420, 164, "#ffffff", 2.5), arrow(480, 244, 420, 244, "#ffffff", 2.5),
            border(H)]
    labels = [*step(483, 24, 1), *named(386, 14, 84, ["حقول الوادى"]),
              lab(300, 176, 198, "مصرف: مياه الصرف الزراعى", "center", DARK, 14),
              lab(300, 256, 198, "ترعة: مياه النيل العذبة", "center", DARK, 14),
              *step(250, 40, 2), *named(196, 58, 108, ["خلط المياه", "وقياس ملوحتها"]),
              *step(160, 24, 3), *named(36, 14, 112, ["رى أرض جديدة"]),
              lab(12, 228, 176, "مياه مخلوطة قليلة الملوحة", "center", DARK, 14)]
    return H, [sh(*figs), *labels]


def treatment():
    """From the city at the right: the large things held back at a screen, sand and mud settled in
    a basin, living things that feed on what is left, and the treated water led to woody trees."""
    sewage, settled, clean = "#8a7a5a", "#8aa6a8", "#8fc3ea"
    city = []
    for x, top in ((430, 104), (458, 84), (486, 118)):
        city.append(rect(x - 12, top, 24, GROUND - top, "#b7b0a4"))
        city += [rect(x - 7, y, 5, 6, WINDOW) for y in range(top + 8, GROUND - 10, 14)]
        city += [rect(x + 2, y, 5, 6, WINDOW) for y in range(top + 8, GROUND - 10, 14)]
    basin = lambda x, w: rect(x, 150, w, GROUND - 150, "#c8c2b6")
    trees = []
    for x in (34, 74, 114):
        trees += [rect(x - 3, 150, 6, GROUND - 150, "#7a5230"), circle(x, 138, 20, "#4f8a3a"),
                  circle(x - 10, 150, 12, "#5f9a45")]
    figs = [framed(H), rect(0, GROUND, W, H - GROUND, SOIL), *city,
            # The sewage reaches the works in a pipe from the city.
            rect(402, 176, 16, 8, PIPE),
            # 1: a screen of bars across the channel holds back the large things.
            basin(350, 52), rect(354, 166, 44, GROUND - 166 - 4, sewage),
            *[rect(x, 150, 3, GROUND - 150 - 4, "#4a4a4a") for x in range(362, 394, 8)],
            # 2: a wide basin where sand and mud settle to the bottom.
            basin(250, 86), rect(254, 166, 78, 26, settled), rect(254, 192, 78, 16, "#9b7b4e"),
            # 3: a basin where living things, given air, feed on what is left.
            basin(152, 86), rect(156, 166, 78, 42, clean),
            *[circle(x, y, 2.5, "#ffffff", "#5a6b7a", 0.8) for x, y in
              ((168, 200), (176, 186), (188, 196), (200, 180), (210, 198), (222, 188), (182, 174))],
            # Pipes between the basins and on to the trees.
            rect(336, 170, 14, 8, PIPE), rect(238, 170, 12, 8, PIPE), rect(134, 170, 18, 8, PIPE),
            rect(134, 170, 8, 34, PIPE), rect(18, 198, 124, 8, PIPE),
            *trees, border(H)]
    labels = [lab(414, 18, 92, "مياه الصرف", "center", DARK, 15, True),
              lab(414, 38, 92, "من المدينة", "center", DARK, 15),
              *step(376, 136, 1), *named(338, 228, 76, ["حجز", "الأجسام الكبيرة"], 13),
              *step(293, 136, 2), *named(248, 228, 90, ["ترسيب", "الرمال والطين"], 13),
              *step(195, 136, 3), *named(146, 228, 98, ["كائنات دقيقة", "تحلل المواد العضوية"], 13),
              lab(152, 100, 250, "محطة المعالجة", "center", DARK, 16, True),
              lab(10, 228, 130, "رى الأشجار الخشبية", "center", DARK, 14, True)]
    return H, [sh(*figs), *labels]
