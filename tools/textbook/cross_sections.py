"""The figures drawn as cuts through the ground: wells and the rocks that hold water, the dam,
the ways of watering and of keeping rain."""
from drawing import (BLUE_INK, BROWN_INK, DARK, LAKE, RIVER, W, arrow, border, circle, ellipse,
    framed, lab, line, mirrored, path, poly, polyline, rect, sh)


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
