#!/usr/bin/env python3
"""Writes the textbook's page movies (assets/u2all/1.movie .. 31.movie) from pages.txt.

Run from anywhere, after a build: python3 tools/textbook/make_pages.py [--report] [--dist DIR]
[--out DIR] [--pages FILE]. The committed .movie files are the content (--out writes elsewhere: a
test checks that the script still writes them); this script only saves laying them out by hand.
--report lists each page's spare room and writes nothing if a page runs over. Paragraphs are
wrapped, right-to-left and justified, as a printed book sets them; to stack them it asks the
application's own text engine how tall each one is, through the driver of a built application
folder (build-test/dist or build/dist unless --dist names one).
"""
import json
import pathlib
import shutil
import subprocess
import sys
import tempfile
from typing import Callable, NamedTuple
from xml.sax.saxutils import escape

import figures

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
OUT = ROOT / "assets" / "u2all"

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

BODY = 18
GAP = 9  # between paragraphs
# A paragraph of the book: wrapped, right to left, justified.
PARAGRAPH = ' wrap="true" dir="rtl" align="justify"'
NBSP = "\u00a0"
UNITS = ("كيلومتر", "كيلومترا", "كم", "مليار", "متر", "%")


def typeset(sentences):
    """A paragraph's text: its sentences in reading order, a number tied to its unit."""
    body = " ".join(s.strip() for s in sentences)
    words = body.split(" ")
    for i in range(len(words) - 1):
        if words[i][-1:].isdigit() and words[i + 1].startswith(UNITS):
            words[i] += NBSP
    return " ".join(words).replace(NBSP + " ", NBSP)


def text(x, y, w, body, font="Simplified Arabic", size=BODY, color=INK, align="right",
         bold=False, name=None, extra=""):
    attrs = f'x="{x:g}" y="{y:g}" width="{w:g}" font="{font}" size="{size:g}" color="{color}"'
    attrs += f' align="{align}"' if "align=" not in extra else ""
    if bold:
        attrs += ' bold="true"'
    if name:
        attrs = f'name="{name}" ' + attrs
    return f"    <text {attrs}{extra}>{escape(body)}</text>"


def shape(*figs):
    return "    <shape>" + "".join(figs) + "</shape>"


class Block(NamedTuple):
    height: float  # including the gap after it
    draw: Callable  # top y -> xml lines
    figure: bool = False


class Measure:
    """Heights of wrapped texts, as the application lays them out."""

    def __init__(self, dist):
        self.dist = dist
        self.wanted = []  # (width, size, bold, text)
        self.heights = {}

    def ask(self, width, size, bold, body):
        key = (width, size, bold, body)
        if key not in self.heights and key not in self.wanted:
            self.wanted.append(key)
        return key

    def run(self):
        if not self.wanted:
            return
        driver = self.dist / "courseware-driver"
        if not driver.exists():
            sys.exit(f"{driver}: no driver; build the application first or name one with --dist")
        with tempfile.TemporaryDirectory() as tmp:
            tmp = pathlib.Path(tmp)
            shutil.copytree(self.dist / "fonts", tmp / "fonts")
            lines = [f'<movie width="{W}" height="{H}" fps="24" root="Page">', '  <clip name="Page">']
            for i, (width, size, bold, body) in enumerate(self.wanted):
                lines.append(text(0, 0, width, body, size=size, bold=bold, name=f"m{i}",
                                  extra=PARAGRAPH))
            lines += ["  </clip>", "</movie>", ""]
            (tmp / "measure.movie").write_text("\n".join(lines), encoding="utf-8")
            commands = "".join(f"find m{i}\n" for i in range(len(self.wanted))) + "quit\n"
            run = subprocess.run([str(driver), "--app-dir", str(tmp), "--movie", "measure.movie"],
                                 input=commands, capture_output=True, text=True, check=False)
            answers = [json.loads(line) for line in run.stdout.splitlines() if line.strip()]
            if run.returncode != 0 or len(answers) < len(self.wanted):
                sys.exit(f"the driver could not measure the texts: {run.stderr.strip()}")
            for key, answer in zip(self.wanted, answers):
                self.heights[key] = answer["bounds"][3]
        self.wanted = []

    def __getitem__(self, key):
        return self.heights[key]


def parse(source):
    pages, page, para = [], None, []
    side = None  # the paragraphs set beside a narrow figure, while they are read

    def end_para():
        if para:
            (side if side is not None else page["items"]).append(("p", list(para)))
            para.clear()

    side_opened = 0  # the line of the @< being read
    for n, raw in enumerate(source.read_text(encoding="utf-8").splitlines(), start=1):
        line = raw.rstrip()
        if line.startswith(";"):
            continue
        if line.startswith("== "):
            end_para()
            if side is not None:
                sys.exit(f"{source.name}:{side_opened}: this figure set beside text has no @> "
                         "before the next page")
            number, lesson = line[3:].split()
            page = {"number": None if number == "intro" else int(number),
                    "lesson": int(lesson), "items": []}
            pages.append(page)
        elif not line:
            end_para()
        elif page is None:
            sys.exit(f"{source.name}:{n}: text before the first page (a line \"== NUMBER LESSON\")")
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
        elif line.startswith("@ ") or line.startswith("@< "):
            end_para()
            name, caption = (s.strip() for s in line[line.index(" "):].split("|"))
            if line.startswith("@< "):
                side, side_opened = [], n
                page["items"].append(("side", (name, caption, side)))
            else:
                page["items"].append(("fig", (name, caption)))
        elif line == "@>":
            end_para()
            side = None
        else:
            para.append(line)
    end_para()
    if side is not None:
        sys.exit(f"{source.name}:{side_opened}: this figure set beside text has no @> "
                 "before the end of the file")
    return pages


def layout(page, numbers, measure):
    """The page's XML lines; `numbers` counts the figures and tables so far, by their word."""
    out = [shape(f'<rect x="0" y="0" w="{W}" h="{H}" fill="{PAPER}"/>')]
    out.append(text(300, 22, 255, UNIT, size=16, color=HEAD_INK, name="unit_head"))
    out.append(text(LEFT, 22, 250, LESSONS[page["lesson"]], size=16, color=HEAD_INK,
                    align="left", name="lesson_head"))
    out.append(shape(f'<line x1="{LEFT}" y1="50" x2="{RIGHT}" y2="50" stroke="#b9a98a" '
                     'stroke-width="1.5"/>'))
    out.append(text(LEFT, 62, WIDTH, page["heading"], font="Traditional Arabic", size=32,
                    color=TITLE_INK, bold=True, name="heading"))
    y = 62 + 40 + 12
    blocks = []  # laid out once their heights are known, so that spare room can go to a figure
    question = 0
    kinds = [k for k, _ in page["items"]] + [None]

    def wrapped(x, width, body, name, size=BODY, bold=False, color=INK):
        h = measure[(width, size, bold, body)]
        return h, lambda y: text(x, y, width, body, size=size, bold=bold, color=color, name=name,
                                 extra=PARAGRAPH)

    for i, (kind, value) in enumerate(page["items"]):
        if kind == "p":
            h, draw = wrapped(LEFT, WIDTH, typeset(value), "body")
            blocks.append(Block(h + GAP, lambda y, draw=draw: [draw(y)]))
        elif kind == "sub":
            h, draw = wrapped(LEFT, WIDTH, typeset([value]), "subhead", 20, True, SUB_INK)
            blocks.append(Block(h + 4, lambda y, draw=draw: [draw(y)]))
        elif kind == "li":
            gap = 3 if kinds[i + 1] == "li" else GAP
            h, draw = wrapped(LEFT, WIDTH - 20, typeset([value]), "item")
            blocks.append(Block(h + gap, lambda y, draw=draw: [
                shape(f'<circle cx="{RIGHT - 6}" cy="{y + 13:g}" r="3.5" fill="{ACCENT}"/>'),
                draw(y)]))
        elif kind == "q":
            question += 1
            h, draw = wrapped(LEFT, WIDTH - 36, typeset([value]), "question")
            blocks.append(Block(max(h, 26) + 10, lambda y, draw=draw, n=question: [
                shape(f'<circle cx="{RIGHT - 12}" cy="{y + 13:g}" r="12" fill="{ACCENT}"/>'),
                text(RIGHT - 24, y + 4, 24, str(n), font="Arial", size=14, color="#ffffff",
                     align="center", bold=True),
                draw(y)]))
        elif kind == "box":
            th, draw = wrapped(LEFT + 16, WIDTH - 32, typeset(value), "note")
            h = th + 20
            blocks.append(Block(h + GAP + 2, lambda y, draw=draw, h=h: [
                shape(f'<rect x="{LEFT}" y="{y:g}" w="{WIDTH}" h="{h:g}" r="10" fill="#eaf2f8" '
                      'stroke="#9dbbd6" stroke-width="1.5"/>'),
                draw(y + 10)]))
        elif kind in ("fig", "side"):
            name, caption = value[:2]
            fh, parts = figures.ALL[name]()
            fw = figures.WIDTHS.get(name, WIDTH)
            if page["number"] is not None:  # the introduction's figure is no numbered figure
                kind_name = "جدول" if name in figures.TABLES else "شكل"
                numbers[kind_name] = numbers.get(kind_name, 0) + 1
                caption = f"{kind_name} {numbers[kind_name]}: {caption}"

            def figure(y, parts=parts, fh=fh, fw=fw, c=caption):
                return [f'    <clip name="figure" x="{LEFT}" y="{y:g}">',
                        *("  " + p for p in parts),
                        "    </clip>",
                        text(LEFT, y + fh + 6, fw, c, size=16, color="#3d3d3d", align="center",
                             name="caption")]

            if kind == "fig":
                blocks.append(Block(fh + 6 + 22 + 8, figure, figure=True))
                continue
            # A narrow figure at the page's left, its paragraphs beside it on the right.
            tw = side_width(name)
            beside = [wrapped(RIGHT - tw, tw, typeset(p), "body") for _, p in value[2]]
            th = sum(h for h, _ in beside) + GAP * (len(beside) - 1)

            def side(y, figure=figure, beside=beside):
                out = figure(y)
                for h, draw in beside:
                    out.append(draw(y))
                    y += h + GAP
                return out

            blocks.append(Block(max(fh + 6 + 22, th) + 8, side, figure=True))
    used = sum(b.height for b in blocks)
    spare = BOTTOM - y - used
    where = f"page {page['number'] or 'intro'}"
    if spare < 0:
        # A report names every page that runs over, so that an author sees them all at once.
        if not REPORT:
            sys.exit(f"{where}: content runs {-spare:g} units below the page")
        print(f"{where}: content runs {-spare:g} units below the page")
        page["runs_over"] = True
    elif REPORT:
        print(f"{where}: {spare:.0f} units to spare")
    figures_left = sum(b.figure for b in blocks)
    for b in blocks:
        if b.figure:
            share = spare / (figures_left + 1)  # a figure stands in the middle of its room
            y += share
            spare -= share
            figures_left -= 1
        out.extend(b.draw(y))
        y += b.height
    if page["number"] is not None:
        out.append(text(LEFT, 806, WIDTH, str(page["number"]), font="Arial", size=18,
                        color="#333333", align="center", name="page_number"))
    return out


def side_width(name):
    """The width of the text beside a narrow figure."""
    return WIDTH - figures.WIDTHS[name] - 18


def ask_heights(page, measure):
    for kind, value in page["items"]:
        if kind == "side":
            for _, p in value[2]:
                measure.ask(side_width(value[0]), BODY, False, typeset(p))
        elif kind == "p":
            measure.ask(WIDTH, BODY, False, typeset(value))
        elif kind == "sub":
            measure.ask(WIDTH, 20, True, typeset([value]))
        elif kind == "li":
            measure.ask(WIDTH - 20, BODY, False, typeset([value]))
        elif kind == "q":
            measure.ask(WIDTH - 36, BODY, False, typeset([value]))
        elif kind == "box":
            measure.ask(WIDTH - 32, BODY, False, typeset(value))


REPORT = "--report" in sys.argv  # each page's spare room, for an author filling it


def main():
    args = [a for a in sys.argv[1:] if a != "--report"]
    named = dict(zip(args[::2], args[1::2]))
    if len(args) % 2 or set(named) - {"--dist", "--out", "--pages"}:
        sys.exit("usage: make_pages.py [--report] [--dist DIR] [--out DIR] [--pages FILE]")
    if "--dist" in named:
        dist = pathlib.Path(named["--dist"])
    else:
        dist = next((d for d in (ROOT / "build-test" / "dist", ROOT / "build" / "dist")
                     if (d / "courseware-driver").exists()), ROOT / "build" / "dist")
    out = pathlib.Path(named.get("--out", OUT))
    pages = parse(pathlib.Path(named.get("--pages", HERE / "pages.txt")))
    if len(pages) != 31:
        sys.exit(f"pages.txt holds {len(pages)} pages, not 31")
    measure = Measure(dist)
    for page in pages:
        ask_heights(page, measure)
    measure.run()
    numbers = {}
    bodies = [layout(page, numbers, measure) for page in pages]
    over = sum(page.get("runs_over", False) for page in pages)
    if over:
        sys.exit(f"pages that run over: {over}; none written")
    out.mkdir(parents=True, exist_ok=True)
    for index, (page, body) in enumerate(zip(pages, bodies), start=1):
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
