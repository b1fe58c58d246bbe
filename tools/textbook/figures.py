"""The pages' figures: vector drawings 510 units wide, each with its labels.

Each figure is a function returning (height, xml lines) in the figure's own units. Labels are
dark on light fills (contrast 4.5:1 or better); label boxes never overlap one another. The
figures are drawn in maps.py, basin_maps.py, cross_sections.py, water_works.py and diagrams.py
from the shapes of drawing.py; here they are listed.
"""
from maps import delta, egypt_nile, egypt_quiz, oases, oases_quiz, rain_map
from basin_maps import BASIN_W, confluence, nile_basin, two_sources, white_nile
from cross_sections import (aquifer, cistern, dam_section, drip_line, groundwater, sprinkler,
    torrent, well_field)
from diagrams import (SHARE_W, compare_table, lake_length, lessons, losses, per_person, poster,
    share_bars, sources, tap, use_pie, warning)
from water_works import desalination, drainage_reuse, treatment

ALL = {f.__name__: f for f in (
    nile_basin, two_sources, white_nile, confluence, egypt_nile, oases, rain_map, delta,
    share_bars, lake_length, use_pie, groundwater, aquifer, well_field, torrent, cistern,
    desalination, drainage_reuse, treatment, losses, sprinkler, drip_line, dam_section, tap,
    per_person, poster, warning, lessons, egypt_quiz, oases_quiz, compare_table, sources)}


# Figures narrower than the text, set beside it: their widths.
WIDTHS = {"nile_basin": BASIN_W, "two_sources": BASIN_W, "share_bars": SHARE_W}

# Figures that are tables: captioned "جدول", numbered apart from the figures.
TABLES = {"compare_table"}
