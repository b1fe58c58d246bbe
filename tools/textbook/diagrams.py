"""The figures that are no maps: charts, cross-sections, the water's ways and the tables."""
from drawing import (BLUE_INK, BROWN_INK, DARK, FRAME, LAKE, PAPER_TINT, RED_INK, RIVER, W, arrow,
    border, circle, ellipse, framed, lab, line, mirrored, path, poly, polyline, rect, sh)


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
    labels.append(lab(20, 8, 300, "يمثل كل عمود نصيب الفرد من الماء فى السنة", "center", DARK, 15))
    return h, [sh(*figs, border(h)), *labels]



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
        plants += [line(x, 113, x, 86, "#3f7d32", 3), ellipse(x - 7, 92, 7, 3.5, "#5a9a45"),
                   ellipse(x + 7, 99, 7, 3.5, "#5a9a45")]
    figs = [framed(h, "#eaf3fa"), rect(0, 112, W, 50, "#e8d6a6"), rect(0, 162, W, 60, "#e0b870"),
            *water_dots(20, 178, 30, 22, 17, 2, (40, 186, 180, 26)),
            rect(40, 186, 180, 26, "#e0b870", "none", 1, 6),
            rect(0, 222, W, 58, "#5f5f5f"),
            rect(380, 60, 16, 150, "#555555"), rect(366, 70, 44, 40, "#9aa5b1", "#555555", 1.5, 4),
            line(366, 80, 250, 80, "#555555", 5), line(250, 80, 250, 108, "#555555", 4),
            *plants, line(30, 110, 250, 110, RIVER, 3.5), border(h)]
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
    return h, mirrored([sh(*figs), *labels])


def cistern():
    h = 258
    figs = [framed(h, "#eaf3fa"),
            poly([(0, 54), (260, 84), (W, 84), (W, h), (0, h)], "#d9c39a"),
            polyline([(0, 54), (260, 84), (W, 84)], "#8a6d3b", 1.5),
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
    return h, mirrored([sh(*figs), *labels])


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
    return h, mirrored([sh(*figs), *labels])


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
