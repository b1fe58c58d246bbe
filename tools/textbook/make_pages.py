#!/usr/bin/env python3
"""Writes the textbook's page movies (assets/u2all/1.movie .. 31.movie) from pages.txt.

Run from anywhere: python3 tools/textbook/make_pages.py [FOLDER] (assets/u2all by default). The
committed .movie files are the content; this script only saves laying them out by hand, and a test
checks that it still writes them. Every block is one line per sentence
(no wrapping), so that each sentence's closing stop shows at its own left-hand end; the checker
reports a sentence too long for its line.
"""
import pathlib
import sys
from typing import Callable, NamedTuple
from xml.sax.saxutils import escape

import figures

HERE = pathlib.Path(__file__).resolve().parent
OUT = HERE.parent.parent / "assets" / "u2all"

W, H = 600, 850
LEFT, WIDTH = 45, 510
RIGHT = LEFT + WIDTH
BOTTOM = 790  # lowest point of the page's content, above the page number

PAPER = "#fbf7ee"
INK = "#222222"
HEAD_INK = "#4a4a4a"
TITLE_INK = "#1f4e79"
SUB_INK = "#8b4513"
ACCENT = "#1f4e79"

UNIT = "الوحدة الثانية: الموارد المائية فى مصر"
LESSONS = {
    0: "مقدمة الوحدة",
    1: "الدرس الأول: نهر النيل",
    2: "الدرس الثانى: المياه الجوفية والأمطار",
    3: "الدرس الثالث: ترشيد استهلاك المياه",
}

BODY, LINE = 22, 27.5  # a line is 1.25 times the size
CLOSERS = ".:"  # "؟" is itself a right-to-left letter, so it stays at the end


def shown(sentence):
    """A sentence as typed for a left-to-right paragraph: its closing mark first."""
    s = sentence.strip()
    if s and s[-1] in CLOSERS:
        return s[-1] + s[:-1]
    return s


def text(x, y, w, body, font="Simplified Arabic", size=BODY, color=INK, align="right",
         bold=False, name=None):
    attrs = f'x="{x:g}" y="{y:g}" width="{w:g}" font="{font}" size="{size:g}" color="{color}"'
    attrs += f' align="{align}"'
    if bold:
        attrs += ' bold="true"'
    if name:
        attrs = f'name="{name}" ' + attrs
    return f"    <text {attrs}>{escape(body)}</text>"


def shape(*figs):
    return "    <shape>" + "".join(figs) + "</shape>"


class Block(NamedTuple):
    height: float  # including the gap after it
    draw: Callable  # top y -> xml lines
    figure: bool = False


def parse(source):
    pages, page, para = [], None, []

    def end_para():
        if para:
            page["items"].append(("p", list(para)))
            para.clear()

    for raw in source.read_text(encoding="utf-8").splitlines():
        line = raw.rstrip()
        if line.startswith(";"):
            continue
        if line.startswith("== "):
            end_para()
            number, lesson = line[3:].split()
            page = {"number": None if number == "intro" else int(number),
                    "lesson": int(lesson), "items": []}
            pages.append(page)
        elif not line:
            end_para()
        elif line.startswith("## "):
            end_para()
            page["items"].append(("sub", line[3:]))
        elif line.startswith("# "):
            end_para()
            page["heading"] = line[2:]
        elif line[:2] in ("- ", "? ", "! "):
            end_para()
            kind = {"- ": "li", "? ": "q", "! ": "box"}[line[:2]]
            items = page["items"]
            if kind == "box" and items and items[-1][0] == "box":
                items[-1][1].append(line[2:])
            else:
                items.append((kind, [line[2:]] if kind == "box" else line[2:]))
        elif line.startswith("@ "):
            end_para()
            name, caption = (s.strip() for s in line[2:].split("|"))
            page["items"].append(("fig", (name, caption)))
        else:
            para.append(line)
    end_para()
    return pages


def layout(page, numbers):
    """The page's XML lines; `numbers` counts the figures and tables so far, by their word."""
    out = [shape(f'<rect x="0" y="0" w="{W}" h="{H}" fill="{PAPER}"/>')]
    out.append(text(300, 22, 255, UNIT, size=16, color=HEAD_INK, name="unit_head"))
    out.append(text(LEFT, 22, 250, LESSONS[page["lesson"]], size=16, color=HEAD_INK,
                    align="left", name="lesson_head"))
    out.append(shape(f'<line x1="{LEFT}" y1="50" x2="{RIGHT}" y2="50" stroke="#b9a98a" '
                     'stroke-width="1.5"/>'))
    out.append(text(LEFT, 64, WIDTH, page["heading"], font="Traditional Arabic", size=32,
                    color=TITLE_INK, bold=True, name="heading"))
    y = 64 + 40 + 16
    blocks = []  # laid out once their heights are known, so that spare room can go to a figure
    question = 0
    kinds = [k for k, _ in page["items"]] + [None]
    for i, (kind, value) in enumerate(page["items"]):
        if kind == "p":
            body = "&#10;".join(escape(shown(s)) for s in value)
            h = LINE * len(value)
            blocks.append(Block(h + 12, lambda y, body=body: [
                f'    <text x="{LEFT}" y="{y:g}" width="{WIDTH}" font="Simplified Arabic" '
                f'size="{BODY}" color="{INK}" align="right">{body}</text>']))
        elif kind == "sub":
            blocks.append(Block(30 + 8, lambda y, v=value: [
                text(LEFT, y, WIDTH, shown(v), size=24, color=SUB_INK, bold=True)]))
        elif kind == "li":
            gap = 4 if kinds[i + 1] == "li" else 12
            blocks.append(Block(LINE + gap, lambda y, v=value: [
                shape(f'<circle cx="{RIGHT - 6}" cy="{y + 15:g}" r="4" fill="{ACCENT}"/>'),
                text(LEFT, y, WIDTH - 20, shown(v))]))
        elif kind == "q":
            question += 1
            blocks.append(Block(LINE + 14, lambda y, v=value, n=question: [
                shape(f'<circle cx="{RIGHT - 14}" cy="{y + 15:g}" r="14" fill="{ACCENT}"/>'),
                text(RIGHT - 28, y + 4, 28, str(n), font="Arial", size=16, color="#ffffff",
                     align="center", bold=True),
                text(LEFT, y, WIDTH - 40, shown(v))]))
        elif kind == "box":
            h = LINE * len(value) + 24
            body = "&#10;".join(escape(shown(s)) for s in value)
            blocks.append(Block(h + 14, lambda y, body=body, h=h: [
                shape(f'<rect x="{LEFT}" y="{y:g}" w="{WIDTH}" h="{h:g}" r="10" fill="#eaf2f8" '
                      'stroke="#9dbbd6" stroke-width="1.5"/>'),
                f'    <text x="{LEFT + 16}" y="{y + 12:g}" width="{WIDTH - 32}" '
                f'font="Simplified Arabic" size="{BODY}" color="{INK}" align="right">{body}</text>']))
        elif kind == "fig":
            name, caption = value
            fh, parts = figures.ALL[name]()
            if page["number"] is not None:  # the introduction's figure is no numbered figure
                kind_name = "جدول" if name in figures.TABLES else "شكل"
                numbers[kind_name] = numbers.get(kind_name, 0) + 1
                caption = f"{kind_name} {numbers[kind_name]}: {caption}"
            blocks.append(Block(fh + 8 + 24 + 10, lambda y, parts=parts, fh=fh, c=caption: [
                f'    <clip name="figure" x="{LEFT}" y="{y:g}">',
                *("  " + p for p in parts),
                "    </clip>",
                text(LEFT, y + fh + 8, WIDTH, c, size=18, color="#3d3d3d", align="center",
                     name="caption")], figure=True))
    used = sum(b.height for b in blocks)
    spare = BOTTOM - y - used
    if spare < 0:
        sys.exit(f"page {page['number'] or 'intro'}: content runs {-spare:g} units below the page")
    for b in blocks:
        if b.figure:
            y += spare / 2  # a figure stands in the middle of the room left to it
            spare /= 2
        out.extend(b.draw(y))
        y += b.height
    if page["number"] is not None:
        out.append(text(LEFT, 806, WIDTH, str(page["number"]), font="Arial", size=18,
                        color="#333333", align="center", name="page_number"))
    return out


def main():
    pages = parse(HERE / "pages.txt")
    if len(pages) != 31:
        sys.exit(f"pages.txt holds {len(pages)} pages, not 31")
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else OUT
    out.mkdir(parents=True, exist_ok=True)
    numbers = {}
    for index, page in enumerate(pages, start=1):
        body = layout(page, numbers)
        printed = f"printed page {page['number']}" if page["number"] else "the introduction"
        xml = [
            '<?xml version="1.0" encoding="UTF-8"?>',
            f"<!-- Textbook page {index}: {printed}. Written by tools/textbook/make_pages.py"
            " from pages.txt. -->",
            f'<movie width="{W}" height="{H}" fps="24" root="Page">',
            '  <clip name="Page">',
            *body,
            "  </clip>",
            "</movie>",
            "",
        ]
        (out / f"{index}.movie").write_text("\n".join(xml), encoding="utf-8")


if __name__ == "__main__":
    main()
