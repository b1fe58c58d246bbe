"""Outlines of Egypt and the Nile basin as longitude/latitude points, simplified but true in shape.

Every map of the textbook is drawn from these lists through a projection, so that each map of
Egypt shows the same coast, the same Sinai and the same gulfs. Points run along the coast in the
order written; a coast shared by a sea and a land is written once and used by both.
"""

# The Mediterranean coast of Egypt, west to east, from Sallum to Port Said and on to Rafah.
MED_COAST_WEST = [(25.15, 31.58), (25.9, 31.62), (26.6, 31.48), (27.24, 31.37), (28.1, 31.08),
                  (28.95, 30.84), (29.55, 31.02), (29.9, 31.2), (30.07, 31.33), (30.36, 31.48),
                  (30.75, 31.52), (31.1, 31.6), (31.5, 31.55), (31.85, 31.53), (32.05, 31.4),
                  (32.3, 31.27)]
MED_COAST_SINAI = [(32.3, 31.27), (32.6, 31.08), (33.1, 31.16), (33.5, 31.14), (33.8, 31.14),
                   (34.25, 31.31)]
# The land border of Sinai with Asia, from Rafah on the Mediterranean to Taba on the Gulf of Aqaba.
RAFAH, TABA = (34.25, 31.31), (34.89, 29.49)
# Sinai's shore on the Gulf of Aqaba, Taba to Ras Muhammad, and on the Gulf of Suez, back north.
AQABA_WEST = [TABA, (34.75, 29.15), (34.66, 28.97), (34.56, 28.7), (34.52, 28.5), (34.45, 28.2),
              (34.33, 27.9), (34.25, 27.73)]
SUEZ_EAST = [(34.25, 27.73), (34.0, 27.85), (33.62, 28.24), (33.42, 28.5), (33.18, 28.88),
             (33.1, 29.04), (32.85, 29.35), (32.7, 29.6), (32.6, 29.92)]
# The African shore from Suez down the Gulf of Suez and the Red Sea to the 22nd parallel.
RED_SEA_WEST = [(32.55, 29.97), (32.36, 29.6), (32.65, 29.12), (32.9, 28.7), (33.1, 28.35),
                (33.58, 27.7), (33.83, 27.23), (33.94, 26.75), (34.28, 26.1), (34.6, 25.6),
                (34.9, 25.07), (35.3, 24.45), (35.48, 23.95), (35.8, 23.92), (35.5, 23.55),
                (35.6, 23.13), (36.2, 22.6), (36.65, 22.22), (36.88, 22.0)]
# The Suez Canal, Port Said to Suez, through Lake Timsah and the Bitter Lakes: drawn as a line.
CANAL = [(32.3, 31.27), (32.32, 30.9), (32.28, 30.6), (32.35, 30.4), (32.45, 30.25),
         (32.55, 30.1), (32.55, 29.97)]
# Egypt's western border with Libya and its southern border with Sudan on the 22nd parallel.
LIBYA_BORDER = [(25.15, 31.58), (24.95, 31.2), (25.0, 22.0)]
SOUTH_BORDER = [(25.0, 22.0), (36.88, 22.0)]

# The land of Egypt, Sinai and the isthmus of Suez as one outline: the canal crosses it as a line.
EGYPT = (MED_COAST_WEST + MED_COAST_SINAI[1:] + AQABA_WEST + SUEZ_EAST[1:] + RED_SEA_WEST
         + [SOUTH_BORDER[0], LIBYA_BORDER[1]])

# Across the sea: the shores of Arabia and Africa beyond Egypt, and the Levant.
# The Gulf of Aqaba's eastern shore stands about twice as far out as it truly does, so that the
# gulf reads as water, not as a line, at the textbook's normal view.
ARABIA_RED_SEA = [(35.12, 29.55), (35.12, 29.29), (35.05, 28.7), (34.95, 28.3), (34.78, 27.98),
                  (35.2, 27.9), (35.7, 27.35), (36.45, 26.23), (37.27, 25.05), (38.06, 24.09),
                  (38.6, 23.3), (39.0, 22.5), (39.17, 21.5), (40.27, 20.15), (41.3, 18.6),
                  (42.55, 16.9), (42.75, 15.6), (42.95, 14.8), (43.25, 13.3), (43.45, 12.65),
                  (44.2, 12.7), (45.0, 12.8)]
AFRICA_RED_SEA = [(36.88, 22.0), (37.05, 21.0), (37.22, 19.6), (37.33, 19.1), (38.1, 18.2),
                  (38.6, 17.5), (39.2, 16.0), (39.45, 15.6), (40.2, 14.9), (41.2, 14.0),
                  (42.2, 13.2), (42.74, 13.0), (43.3, 12.3), (43.15, 11.6), (43.5, 11.2),
                  (44.5, 10.45), (45.0, 10.4)]
LEVANT = [RAFAH, (34.45, 31.52), (34.77, 32.08), (34.95, 32.8), (35.1, 33.1)]
LIBYA_COAST = [(25.15, 31.58), (25.05, 31.75), (24.6, 31.95), (23.97, 32.08), (23.1, 32.6),
               (22.6, 32.8), (21.7, 32.9)]
# The coast of East Africa on the Indian Ocean, Somalia's horn to Tanzania.
INDIAN_OCEAN = [(45.0, 10.4), (46.5, 10.5), (51.2, 11.8), (51.0, 10.4), (50.0, 8.0), (48.5, 5.0),
                (46.0, 2.0), (44.0, 0.8), (42.0, -1.0), (40.9, -2.2), (39.7, -4.0),
                (39.3, -6.8), (39.5, -8.0)]

# The Nile and its lakes.
NILE_EGYPT = [(31.35, 21.8), (32.0, 22.55), (32.6, 23.2), (32.88, 23.97), (32.9, 24.09),
              (32.93, 24.47), (32.87, 24.98), (32.55, 25.29), (32.64, 25.69), (32.72, 26.16),
              (32.24, 26.05), (31.7, 26.56), (31.18, 27.18), (30.75, 28.1), (31.1, 29.07),
              (31.24, 30.05), (31.13, 30.19)]
ROSETTA = [(31.13, 30.19), (30.82, 30.82), (30.55, 31.2), (30.36, 31.48)]
DAMIETTA = [(31.13, 30.19), (31.18, 30.46), (31.38, 31.04), (31.81, 31.42), (31.85, 31.53)]
# Lake Nasser winds along the old valley from the High Dam to Lake Nubia in Sudan.
LAKE_NASSER = [(32.88, 23.97), (32.75, 23.6), (32.45, 23.15), (32.2, 22.75), (31.65, 22.35),
               (31.4, 22.05), (31.3, 21.8), (30.95, 21.3), (30.6, 20.8)]
NORTHERN_LAKES = {"مريوط": ((29.92, 31.1), 0.22, 0.05), "إدكو": ((30.22, 31.27), 0.12, 0.04),
                  "البرلس": ((30.85, 31.44), 0.28, 0.05), "المنزلة": ((32.0, 31.26), 0.22, 0.08)}
BITTER_LAKES = ((32.4, 30.33), 0.1, 0.07)

NILE_SUDAN = [(32.53, 15.6), (32.9, 16.5), (33.6, 17.3), (33.98, 17.68), (33.75, 18.6),
              (33.32, 19.53), (32.5, 19.0), (31.8, 18.47), (30.9, 18.8), (30.48, 19.18),
              (30.4, 20.2), (30.6, 20.8)]
WHITE_NILE = [(33.2, 0.43), (32.9, 1.2), (32.2, 1.6), (31.4, 2.3), (31.9, 3.6), (31.6, 4.85),
              (31.55, 6.2), (30.9, 7.6), (30.5, 9.5), (31.65, 9.53), (32.2, 11.0),
              (32.67, 13.17), (32.53, 15.6)]
# The Blue Nile leaves Lake Tana at Bahir Dar, bends south-east, south and west round its gorge
# in a wide arc, and runs north-west into Sudan by Roseires.
BLUE_NILE = [(37.38, 11.6), (37.62, 11.42), (37.9, 11.08), (38.12, 10.66), (38.2, 10.25),
             (38.05, 10.0), (37.7, 9.9), (37.2, 9.92), (36.7, 10.03), (36.2, 10.22),
             (35.7, 10.5), (35.1, 11.2), (34.38, 11.85), (33.6, 13.55), (33.5, 14.4),
             (32.53, 15.6)]
ATBARA = [(37.4, 13.0), (36.6, 14.2), (35.8, 15.2), (34.6, 16.7), (33.98, 17.68)]
SOBAT = [(34.6, 8.3), (33.4, 8.6), (32.3, 9.2), (31.65, 9.53)]
BAHR_EL_GHAZAL = [(26.8, 8.6), (28.2, 9.0), (29.4, 9.3), (30.5, 9.5)]
# The Sudd, the swamps of the White Nile in South Sudan, as a rough outline.
SUDD = [(30.3, 6.4), (31.4, 6.2), (31.9, 7.4), (31.6, 9.0), (30.6, 9.4), (29.9, 8.4), (30.0, 7.2)]
LAKES = {"فيكتوريا": ((33.0, -1.0), 1.6, 1.5), "تانا": ((37.3, 12.0), 0.3, 0.35),
         "ألبرت": ((30.9, 1.7), 0.25, 0.75), "كيوجا": ((32.9, 1.5), 0.35, 0.12)}
CITIES = {"الخرطوم": (32.53, 15.6), "جوبا": (31.6, 4.85), "ملكال": (31.65, 9.53),
          "جينجا": (33.20, 0.43), "بحر دار": (37.38, 11.6), "عطبرة": (33.98, 17.68)}

# Rough centres of the eleven Nile Basin states, for their numbers on the map.
BASIN_STATES = [("مصر", (29.5, 27.0)), ("السودان", (30.5, 15.8)), ("جنوب السودان", (29.8, 7.3)),
                ("إثيوبيا", (39.5, 8.6)), ("إريتريا", (38.3, 15.6)), ("أوغندا", (33.4, 2.6)),
                ("كينيا", (38.0, 1.4)), ("تنزانيا", (34.2, -4.7)), ("رواندا", (29.85, -1.9)),
                ("بوروندى", (30.0, -3.45)), ("الكونغو الديمقراطية", (26.5, 0.5))]


class Projection:
    """Longitude/latitude to figure units, equirectangular about the map's middle latitude."""

    def __init__(self, west, north, units_per_degree, x0=0.0, y0=0.0, mid_lat=None):
        import math
        self.west, self.north, self.k = west, north, units_per_degree
        self.x0, self.y0 = x0, y0
        self.kx = units_per_degree * math.cos(math.radians(mid_lat if mid_lat is not None else 0))

    def __call__(self, lon, lat):
        return (round(self.x0 + (lon - self.west) * self.kx, 1),
                round(self.y0 + (self.north - lat) * self.k, 1))

    def all(self, points):
        return [self(*p) for p in points]


def mediterranean():
    """The sea north of the coast, run out well beyond any map's edges."""
    return ([(10.0, 40.0), (10.0, 32.9)] + list(reversed(LIBYA_COAST))[:-1] + MED_COAST_WEST
            + MED_COAST_SINAI[1:-1] + LEVANT + [(36.0, 40.0)])


def red_sea():
    """The Red Sea with its two northern arms, the Gulf of Suez and the Gulf of Aqaba."""
    return (RED_SEA_WEST + AFRICA_RED_SEA[1:] + [(60.0, 10.4), (60.0, 12.8)]
            + list(reversed(ARABIA_RED_SEA)) + [(35.0, 29.58)] + AQABA_WEST
            + SUEZ_EAST[1:])


# The Nile basin, the land whose rain runs to the Nile, much simplified: the valley and delta in
# Egypt, most of Sudan and South Sudan, the western Ethiopian highlands and the lakes plateau.
BASIN = [(29.9, 31.3), (30.4, 30.2), (30.2, 28.0), (30.6, 25.5), (29.5, 23.0), (27.0, 20.5),
         (24.5, 17.0), (23.5, 13.5), (23.8, 10.5), (25.0, 8.2), (27.5, 5.2), (29.5, 3.8),
         (30.0, 1.5), (29.6, -0.5), (29.0, -1.8), (29.1, -3.2), (29.5, -4.2), (30.6, -4.3),
         (31.8, -3.6), (33.3, -3.4), (34.6, -3.2), (35.8, -1.6), (35.8, 0.6), (35.0, 2.6),
         (35.3, 4.5), (36.0, 6.2), (37.0, 7.4), (38.6, 8.4), (39.6, 10.2), (39.7, 12.2),
         (39.5, 13.6), (38.8, 15.2), (37.6, 16.8), (37.0, 18.5), (36.2, 20.5), (34.8, 22.3),
         (33.8, 24.5), (33.0, 27.0), (32.4, 29.0), (32.0, 30.6), (31.9, 31.4)]


# The borders of the Nile Basin states with one another and with their neighbours, simplified.
# Each runs from one meeting point of three states (or a coast) to the next; a border in a lake
# runs through the lake, as the states share it.
SUDAN_LIBYA = [(25.0, 22.0), (25.0, 20.0), (24.0, 20.0), (24.0, 19.5)]
SUDAN_CHAD = [(24.0, 19.5), (24.0, 16.3), (23.4, 15.7), (22.9, 15.1), (22.5, 14.2), (22.2, 13.4),
              (22.4, 12.6), (22.5, 12.0), (22.9, 11.4), (22.87, 10.97)]
SUDAN_CAR = [(22.87, 10.97), (23.3, 10.5), (23.6, 9.9), (23.6, 8.8)]
SUDAN_SOUTH_SUDAN = [(23.6, 8.8), (24.5, 9.3), (25.1, 10.1), (26.0, 9.6), (27.0, 9.6), (28.0, 9.4),
                     (29.0, 9.7), (29.6, 10.1), (30.5, 9.9), (31.4, 10.5), (32.0, 11.2),
                     (32.4, 12.2), (33.2, 12.2), (33.1, 11.5), (33.9, 10.7), (34.1, 9.9)]
SUDAN_ETHIOPIA = [(34.1, 9.9), (34.3, 10.6), (35.0, 11.3), (35.7, 12.6), (36.15, 12.95),
                  (36.45, 14.35)]
SUDAN_ERITREA = [(36.45, 14.35), (36.55, 15.3), (36.95, 16.3), (37.4, 17.0), (38.0, 17.55),
                 (38.3, 17.92)]
ERITREA_ETHIOPIA = [(36.45, 14.35), (37.3, 14.3), (37.9, 14.8), (38.5, 14.45), (39.4, 14.5),
                    (40.1, 14.45), (40.9, 13.8), (41.7, 13.0), (42.4, 12.47)]
ERITREA_DJIBOUTI = [(42.4, 12.47), (42.97, 12.71)]
ETHIOPIA_DJIBOUTI = [(42.4, 12.47), (41.8, 11.7), (41.8, 11.0), (42.9, 11.0)]
DJIBOUTI_SOMALIA = [(42.9, 11.0), (43.25, 11.46)]
ETHIOPIA_SOMALIA = [(42.9, 11.0), (43.5, 9.5), (44.0, 9.0), (46.0, 8.0), (48.0, 8.0), (45.0, 4.9),
                    (43.7, 4.3), (41.9, 3.98)]
ETHIOPIA_KENYA = [(41.9, 3.98), (40.7, 4.2), (39.9, 3.7), (39.0, 3.45), (38.1, 3.6), (36.9, 4.4),
                  (35.9, 4.62)]
ETHIOPIA_SOUTH_SUDAN = [(35.9, 4.62), (35.3, 5.4), (34.6, 6.0), (34.0, 6.7), (33.0, 7.8),
                        (33.3, 8.5), (34.1, 8.6), (34.1, 9.9)]
KENYA_SOMALIA = [(41.9, 3.98), (41.0, 3.0), (41.0, -0.9), (41.4, -1.66)]
KENYA_SOUTH_SUDAN = [(35.9, 4.62), (35.3, 5.0), (34.4, 4.65), (34.0, 4.2)]
KENYA_UGANDA = [(34.0, 4.2), (34.45, 3.5), (35.0, 1.9), (34.55, 1.1), (34.1, 0.6), (33.95, 0.1),
                (33.92, -1.0)]
KENYA_TANZANIA = [(33.92, -1.0), (34.1, -1.05), (37.6, -3.0), (37.7, -3.5), (39.2, -4.67)]
UGANDA_SOUTH_SUDAN = [(34.0, 4.2), (33.5, 3.75), (32.9, 3.8), (32.1, 3.6), (31.8, 3.8),
                      (31.3, 3.8), (30.86, 3.49)]
UGANDA_TANZANIA = [(33.92, -1.0), (30.75, -1.0), (30.48, -1.06)]
UGANDA_CONGO = [(30.86, 3.49), (30.75, 3.0), (31.0, 2.5), (31.3, 2.15), (30.5, 1.4), (30.05, 1.0),
                (29.95, 0.4), (29.7, -0.1), (29.6, -0.6), (29.58, -1.38)]
UGANDA_RWANDA = [(29.58, -1.38), (30.0, -1.05), (30.48, -1.06)]
RWANDA_TANZANIA = [(30.48, -1.06), (30.8, -1.4), (30.9, -2.0), (30.83, -2.38)]
RWANDA_BURUNDI = [(30.83, -2.38), (30.4, -2.3), (29.9, -2.7), (29.02, -2.75)]
RWANDA_CONGO = [(29.58, -1.38), (29.25, -1.65), (29.1, -2.2), (28.9, -2.5), (29.02, -2.75)]
BURUNDI_CONGO = [(29.02, -2.75), (29.25, -3.3), (29.2, -4.0), (29.4, -4.45)]
BURUNDI_TANZANIA = [(30.83, -2.38), (30.45, -2.7), (30.85, -3.2), (30.6, -3.9), (29.9, -4.4),
                    (29.4, -4.45)]
CONGO_TANZANIA = [(29.4, -4.45), (29.6, -5.5), (29.8, -6.4), (30.2, -7.0)]
SOUTH_SUDAN_CAR = [(23.6, 8.8), (24.5, 8.2), (25.2, 7.4), (26.4, 6.5), (27.1, 5.8), (27.46, 5.02)]
SOUTH_SUDAN_CONGO = [(27.46, 5.02), (28.3, 4.3), (29.0, 4.5), (29.6, 4.6), (30.0, 4.0),
                     (30.86, 3.49)]
CONGO_CAR = [(27.46, 5.02), (26.0, 5.1), (25.0, 5.0), (23.5, 4.7), (22.4, 4.1), (20.0, 4.3)]
CHAD_CAR = [(22.87, 10.97), (21.0, 10.0)]
CHAD_LIBYA = [(24.0, 19.5), (21.0, 21.0)]

BORDERS = [LIBYA_BORDER, SOUTH_BORDER, SUDAN_LIBYA, SUDAN_CHAD, SUDAN_CAR, SUDAN_SOUTH_SUDAN,
           SUDAN_ETHIOPIA, SUDAN_ERITREA, ERITREA_ETHIOPIA, ERITREA_DJIBOUTI, ETHIOPIA_DJIBOUTI,
           DJIBOUTI_SOMALIA, ETHIOPIA_SOMALIA, ETHIOPIA_KENYA, ETHIOPIA_SOUTH_SUDAN, KENYA_SOMALIA,
           KENYA_SOUTH_SUDAN, KENYA_UGANDA, KENYA_TANZANIA, UGANDA_SOUTH_SUDAN, UGANDA_TANZANIA,
           UGANDA_CONGO, UGANDA_RWANDA, RWANDA_TANZANIA, RWANDA_BURUNDI, RWANDA_CONGO,
           BURUNDI_CONGO, BURUNDI_TANZANIA, CONGO_TANZANIA, SOUTH_SUDAN_CAR, SOUTH_SUDAN_CONGO,
           CONGO_CAR, CHAD_CAR, CHAD_LIBYA, [RAFAH, TABA]]


def basin_states_land():
    """The eleven Nile Basin states together as one outline: Egypt's coasts and Sinai, the Red
    Sea coast to Eritrea's end, the borders with Djibouti, Somalia, the Central African Republic,
    Chad and Libya, and the Indian Ocean's coast run out south and west beyond any map's edges."""
    red_sea_to_eritrea = AFRICA_RED_SEA[1:AFRICA_RED_SEA.index((42.74, 13.0)) + 1]
    ocean = INDIAN_OCEAN[INDIAN_OCEAN.index((40.9, -2.2)):]
    return (EGYPT[:-2] + red_sea_to_eritrea + list(reversed(ERITREA_DJIBOUTI))[:-1]
            + ETHIOPIA_DJIBOUTI + ETHIOPIA_SOMALIA[1:] + KENYA_SOMALIA[1:] + ocean
            + [(39.5, -12.0), (10.0, -12.0), (10.0, 4.3)] + list(reversed(CONGO_CAR))
            + SOUTH_SUDAN_CAR[-2::-1] + SUDAN_CAR[-2::-1] + SUDAN_CHAD[-2::-1]
            + SUDAN_LIBYA[-2::-1] + list(reversed(LIBYA_BORDER)))
