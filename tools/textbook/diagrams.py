"""The figures that are neither maps, cuts through the ground nor the water works: charts, the
water's sources and losses, signs and the tables."""
from drawing import (BLUE_INK, DARK, FRAME, LAKE, PAPER_TINT, RED_INK, RIVER, W, arrow, border,
    circle, ellipse, framed, lab, line, path, poly, rect, sh)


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


def lake_shape(xa, xb, fill):
    """The lake between xa and xb as it winds along the old valley between its desert banks:
    a band whose middle swings and whose width swells into bays, in proportion along its length."""
    import math
    mid = lambda x: 110 + 7 * math.sin((x - 30) / 55)
    half = lambda x: 13 + 7 * abs(math.sin((x - 30) / 38))
    xs = [xa + (xb - xa) * i / 40 for i in range(41)]
    return poly([(x, round(mid(x) - half(x), 1)) for x in xs]
                + [(x, round(mid(x) + half(x), 1)) for x in reversed(xs)], fill)


def lake_length():
    h = 220
    x0, x1 = 30, 480
    k = (x1 - x0) / 500.0
    split = x1 - 350 * k  # the Egyptian part at the north (right) end
    figs = [framed(h), rect(x0 - 14, 80, x1 - x0 + 14, 60, "#ecdcb4", r=6),
            lake_shape(x0, split, "#8fb8de"), lake_shape(split, x1, "#2f6fb0"),
            line(split, 80, split, 140, RED_INK, 2.5), line(x0, 160, x1, 160, DARK, 1.5),
            line(x0, 152, x0, 168, DARK, 1.5), line(x1, 152, x1, 168, DARK, 1.5)]
    labels = [lab(split, 56, x1 - split, "فى مصر: نحو 350 كم", "center", DARK, 16, True),
              lab(10, 56, split - 10, "فى السودان: نحو 150 كم", "center", DARK, 16, True),
              lab(split - 70, 142, 140, "الحدود", "center", RED_INK, 15),
              lab(x0, 172, x1 - x0, "طول البحيرة كلها نحو 500 كيلومتر", "center", DARK, 17),
              lab(x1 - 120, 10, 120, "السد العالى", "right", DARK, 15),
              lab(x0, 10, 150, "بحيرة النوبة", "left", BLUE_INK, 15, True),
              lab(280, 94, 110, "بحيرة ناصر", "center", "#ffffff", 15, True)]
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


def source_icon(kind, cx, cy):
    """A small drawing of each of Egypt's other sources of water, beside its name."""
    if kind == "ground":  # a well through the ground to the water under it
        return [rect(cx - 14, cy - 10, 28, 10, "#b08a5a"), rect(cx - 14, cy, 28, 12, "#d9c38f"),
                *[circle(cx - 9 + 6 * k, cy + 6, 1.8, LAKE) for k in range(4)],
                rect(cx - 2, cy - 18, 4, 28, "#555555"), rect(cx - 7, cy - 20, 14, 4, "#555555")]
    if kind == "rain":  # a cloud and its rain
        return [circle(cx - 7, cy - 8, 7, "#8a97a6"), circle(cx + 3, cy - 11, 9, "#8a97a6"),
                circle(cx + 10, cy - 6, 6, "#8a97a6"), rect(cx - 12, cy - 8, 26, 8, "#8a97a6"),
                *[line(cx - 8 + 7 * k, cy + 4, cx - 11 + 7 * k, cy + 14, LAKE, 2) for k in range(4)]]
    if kind == "sea":  # the sea's waves and a drop of fresh water from them
        return [path(f"M{cx - 15},{cy + 6 + d} q4,-5 8,0 q4,5 8,0 q4,-5 8,0 q3,4 6,0", LAKE, 2.2)
                for d in (0, 7)] + [
                path(f"M{cx},{cy - 18} C{cx + 6},{cy - 9} {cx + 6},{cy - 4} {cx},{cy - 3} "
                     f"C{cx - 6},{cy - 4} {cx - 6},{cy - 9} {cx},{cy - 18} Z", RIVER, 1, RIVER)]
    # used again: water led round to its use once more
    return [arrow(cx + 12, cy - 9, cx - 10, cy - 9, LAKE, 2.5), arrow(cx - 12, cy + 9, cx + 10, cy + 9,
                                                                     "#7d8b55", 2.5)]


def sources():
    """The Nile, the main source, at the right; the others beside it, each drawn and named."""
    h, bh = 148, 62
    figs = [framed(h), rect(300, 8, 200, 132, RIVER, "none", 1, 12),
            *[path(f"M318,{y} q10,-7 20,0 q10,7 20,0 q10,-7 20,0 q10,7 20,0 q10,-7 20,0 q10,7 20,0 "
                   f"q10,-7 20,0 q10,7 20,0", "#8fbfe8", 2.5) for y in (104, 118)]]
    labels = [lab(304, 14, 192, "نهر النيل", "center", "#ffffff", 18, True),
              lab(304, 42, 192, "المصدر الرئيسى", "center", "#ffffff", 16),
              lab(304, 68, 192, "نصيب مصر 55.5 مليار متر مكعب", "center", "#ffffff", 15)]
    others = [("ground", ["المياه", "الجوفية"]), ("rain", ["الأمطار", "والسيول"]),
              ("sea", ["تحلية", "مياه البحر"]), ("reuse", ["إعادة استخدام", "مياه الصرف"])]
    for k, (kind, name) in enumerate(others):
        x, y = 150 - (k % 2) * 142, 8 + (k // 2) * (bh + 8)
        figs.append(rect(x, y, 136, bh, "#dde9f3", "#9dbbd6", 1.5, 8))
        figs += source_icon(kind, x + 114, y + bh / 2)
        labels += [lab(x + 4, y + 8 + 22 * i, 90, t, "center", DARK, 15, True) for i, t in enumerate(name)]
    return h, [sh(*figs, border(h)), *labels]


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
