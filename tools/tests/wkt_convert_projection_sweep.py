#!/usr/bin/python3
"""Sweeps every projection method of vek_wkt_convert over the whole globe and the whole grid plane.

usage: wkt_convert_projection_sweep.py VEK_WKT_CONVERT [--jobs-program VEK_WKT_CONVERT_JOBS]

For one EPSG projected system of each method (texts written live by PROJ's projinfo), from its own
geographic system and back, on a grid of points that takes in the poles, the antimeridian, the antipode of
the projection's origin and grid coordinates far outside any map:
- every answer of ours is an answer: a grid point we give goes back to the geographic point it came from
  within a centimetre (or our inverse refuses it), and a geographic point we give from a grid point goes
  forward to that grid point within a millimetre, both with the slack of a method's series far out;
- inside the system's area of use we answer wherever PROJ's cs2cs does, and agree with it within a
  millimetre (1e-8 degrees).
Outside the area of use the two may part where a method's series are only meant for the map's own area;
there ours is held to its own answers only. A failing point is named with its system.
With --jobs-program each conversion is a job of vek_wkt_convert_jobs, the program's own run inside a process
that stays; the first ones, and one in a hundred after them, run through the program too and must answer
alike.
"""
import math
import os
import re
import subprocess
import sys

import pyproj

from convert_runner import Runner, geographic_part, parsed, points_text
from proj_listed import exact_reverse, listed_reverse

program = sys.argv[1]
jobs_program = sys.argv[sys.argv.index("--jobs-program") + 1] if "--jobs-program" in sys.argv else ""
runner = Runner(program, jobs_program, 1)

# (EPSG code, method, whether PROJ converts with the method the system names)
# Every answer of ours comes back within a millimetre on the grid and a centimetre on the ground, or, where a
# method's published series and their reverse part from each other far from the map, within what they part
# by there, as a function of the grid offset (east, north) from the middle of the area of use: Cassini's
# fifth-order series by metres 1,000 km from the central meridian, the transverse Mercator's tenfold with
# every sixth of the semi-major axis east or west (30 cm 75 degrees from the meridian, 125 m at 80, where PROJ
# converts with the same series), the New Zealand grid's latitude series by 7 mm 1,500 km from New Zealand.
def transverse_mercator_slack(east, north):
    return 10 ** (6 * abs(east) / 6378137.0 - 11.8)


# Transverse Mercator grid points a full turn of the meridian apart, four times the pole's northing, are one
# place: past a pole the grid repeats.
PERIODIC = {32631, 2193}
SERIES_SLACK = {
    # Cassini's series part by terms of the sixth order in the distance from the central meridian.
    3068: lambda east, north: 1200.0 * 6377397.155 * (east / 6377397.155) ** 6,
    32631: transverse_mercator_slack,
    2193: transverse_mercator_slack,
    27200: lambda east, north: 2e-8 * math.hypot(east, north),
}
SYSTEMS = [
    (32631, "transverse Mercator (UTM)", True),
    (2193, "transverse Mercator, southern hemisphere", True),
    (2154, "Lambert conic conformal 2SP", True),
    (24200, "Lambert conic conformal 1SP", True),
    (3395, "Mercator variant A", True),
    (3388, "Mercator variant B", True),
    (3857, "Popular visualisation pseudo-Mercator", True),
    (2056, "Hotine oblique Mercator variant B", True),
    (3079, "Hotine oblique Mercator variant A", True),
    (28992, "oblique stereographic", True),
    (5041, "polar stereographic variant A, north", True),
    (32761, "polar stereographic variant A, south", True),
    (3031, "polar stereographic variant B, south", True),
    (3413, "polar stereographic variant B, north", True),
    # PROJ has no variant C: the guidance note's example below holds it.
    (2985, "polar stereographic variant C, south", False),
    (3035, "Lambert azimuthal equal area, oblique", True),
    (5070, "Albers equal area", True),
    (3068, "Cassini-Soldner", True),
    (5880, "American polyconic", True),
    (27200, "New Zealand map grid", True),
    # PROJ converts EPSG 1028 with the spherical formula; the method is the ellipsoidal one.
    (4087, "equidistant cylindrical", False),
]

LONGITUDES = [-180.0, -179.999] + [float(v) for v in range(-170, 180, 20)] + [179.999, 180.0]
LATITUDES = [-90.0, -89.999] + [float(v) for v in range(-80, 90, 10)] + [89.999, 90.0]
OFFSETS = [-2e7, -1e7, -5e6, -2e6, -1e6, -3e5, -1e4, 0.0, 1e4, 3e5, 1e6, 2e6, 5e6, 1e7, 2e7]
FAR = [(1e30, 0.0), (0.0, 1e30), (-1e30, -1e30)]
# EPSG Guidance Note 7-2's own examples, to the centimetre it gives them in. Those of the Belgian Lambert
# 1972 (old) and of the ellipsoidal equidistant cylindrical are the evidence that PROJ is the one that parts
# from EPSG there (by 745 m and 25 km): the dataset sweep lists the two systems as PROJ's differences.
GUIDANCE_EXAMPLES = [
    (2985, (140.0714, -66.60522778), (303169.52, 244055.72)),
    (31300, (5.807370277777778, 50.6795725), (251763.20, 153034.13)),
    (4087, (10.0, 55.0), (1113194.91, 6097230.31)),
    # Not the guidance note's: a quarter turn from the central meridian, where cs2cs and GeographicLib agree.
    (32631, (93.0, 30.0), (8882445.1407, 9997964.9430)),
]
# Geographic points whose grid point has that one answer, far from the central meridian and by the poles,
# where the polyconic's iteration runs off (and PROJ's reverse answers a latitude of 92 degrees for
# 116E 80N): our forward agrees with cs2cs, and our reverse must bring its grid point back.
ONE_ANSWER = [(5880, [(31.0, -30.0), (34.0, 10.0), (34.0, 70.0), (116.0, 80.0), (-150.0, 88.0),
                      (116.0, -88.0), (66.0, 89.999999)])]
# Points a side of a grid over the area of use, its edges and corners among them.
AREA_SIDE = 7
# A millimetre.
DEGREE_TOLERANCE = 1e-8
METRE_TOLERANCE = 0.001


def run(command, text):
    return subprocess.run(command, input=text, capture_output=True, text=True)


def projinfo(code, form):
    return run(["projinfo", "-o", form, "-q", f"EPSG:{code}"], "").stdout.strip()


def area_of_use(code):
    box = re.search(r"BBOX\[([-0-9.]+),([-0-9.]+),([-0-9.]+),([-0-9.]+)\]", projinfo(code, "WKT2_2019"))
    south, west, north, east = (float(v) for v in box.groups())
    return south, west, north, east


def inside(area, longitude, latitude):
    south, west, north, east = area
    if not south <= latitude <= north:
        return False
    return west <= longitude <= east if west <= east else longitude >= west or longitude <= east


def ours(source, target, points):
    stdout, code, stderr = runner.run([source, target], points_text(points))
    if code not in (0, 1):
        sys.exit(f"{program} failed: {stderr}")
    rows = [parsed(line) for line in stdout.splitlines()]
    assert len(rows) == len(points), stdout
    return rows


def definition(code, text):
    """The system's text as @FILE: projinfo writes it on several lines, which no job's line holds."""
    path = os.path.join(runner.scratch.name, f"{code}.wkt")
    with open(path, "w") as file:
        file.write(text)
    return "@" + path


def cs2cs(source, target, points, swap_in, swap_out):
    # EPSG's geographic systems take latitude first; some projected ones northing first.
    given = [(y, x) if swap_in else (x, y) for x, y in points]
    done = run(["cs2cs", "-f", "%.12f", source, target], points_text(given))
    rows = [None if line.startswith("*") else parsed(line) for line in done.stdout.splitlines()]
    assert len(rows) == len(points), done.stderr
    return [(r[1], r[0]) if r is not None and swap_out else r for r in rows]


def longitude_gap(a, b):
    return abs((a - b + 180.0) % 360.0 - 180.0)


def geographic_gap(a, b):
    # At a pole every longitude is the same point.
    return abs(a[1] - b[1]) if abs(b[1]) > 90.0 - 1e-9 else max(longitude_gap(a[0], b[0]), abs(a[1] - b[1]))


def ground_gap(a, b):
    """Metres on the ground between two geographic points, near enough for a tolerance."""
    return 111320.0 * math.hypot(a[1] - b[1], longitude_gap(a[0], b[0]) * math.cos(math.radians(b[1])))


def grid_gap(a, b):
    return math.hypot(a[0] - b[0], a[1] - b[1])


def northing_first(code):
    first = re.search(r'AXIS\["([^"]*)"', projinfo(code, "WKT2_2019"))
    return first is not None and first.group(1).lower().startswith("northing")


failures = []
checked = 0
with_proj = 0
for code, method, same_method in SYSTEMS:
    projected = projinfo(code, "WKT1_GDAL")
    geographic = geographic_part(projected)
    base = re.search(r'AUTHORITY\["EPSG","(\d+)"\]\]\s*,\s*PROJECTION', projected)
    proj_geographic, proj_projected = f"EPSG:{base.group(1)}", f"EPSG:{code}"
    geographic, projected = definition(f"{code}.base", geographic), definition(code, projected)
    swapped = northing_first(code)
    area = area_of_use(code)
    label = f"EPSG:{code} {method}"
    slack = SERIES_SLACK.get(code, lambda east, north: 0.0)
    middle = ((area[1] + area[3]) / 2.0, (area[0] + area[2]) / 2.0)
    centre, north_pole, south_pole = ours(geographic, projected, [middle, (0.0, 90.0), (0.0, -90.0)])
    turn = 2.0 * abs(north_pole[1] - south_pole[1]) if code in PERIODIC else None
    if centre is None:
        failures.append(f"{label}: the middle of the area of use is refused")
        continue

    west, east = area[1], area[3] + (360.0 if area[3] < area[1] else 0.0)
    over_area = [(((west + (east - west) * i / (AREA_SIDE - 1) + 180.0) % 360.0) - 180.0,
                  area[0] + (area[2] - area[0]) * j / (AREA_SIDE - 1))
                 for i in range(AREA_SIDE) for j in range(AREA_SIDE)]
    globe = [(lon, lat) for lat in LATITUDES for lon in LONGITUDES] + over_area
    forward = ours(geographic, projected, globe)
    reference = cs2cs(proj_geographic, proj_projected, globe, True, swapped)
    back = ours(projected, geographic, [g for g in forward if g is not None])
    back_of = dict(zip([p for p, g in zip(globe, forward) if g is not None], back))
    for point, got, expected in zip(globe, forward, reference):
        checked += 1
        if (got is not None and back_of[point] is not None and
                ground_gap(back_of[point], point) > 0.01 + slack(got[0] - centre[0], got[1] - centre[1])):
            failures.append(f"{label}: {point} gave {got}, which goes back to {back_of[point]}")
        if not same_method or not inside(area, *point):
            continue
        with_proj += 1
        if expected is not None and got is None:
            failures.append(f"{label}: {point} refused; PROJ gives {expected}")
        elif expected is not None and grid_gap(got, expected) > METRE_TOLERANCE:
            failures.append(f"{label}: {point} gave {got}; PROJ gives {expected}")

    # The grid plane around the middle of the area of use, and the grid points of the area's own (but for
    # those of the antimeridian, whose reverse is as well the other side's).
    plane = ([(centre[0] + dx, centre[1] + dy) for dx in OFFSETS for dy in OFFSETS] + FAR +
             [g for p, g in zip(over_area, forward[len(globe) - len(over_area):])
              if g is not None and abs(p[0]) != 180.0])
    inverse = ours(projected, geographic, plane)
    reference = cs2cs(proj_projected, proj_geographic, plane, swapped, True)
    # PROJ's difference in the reverse of a listed method: the exact reverse stands in for PROJ's.
    crs = pyproj.CRS.from_epsg(code)
    if listed_reverse(crs):
        reference = [exact_reverse(crs, point) if expected is not None else None
                     for point, expected in zip(plane, reference)]
    forth = ours(geographic, projected, [g for g in inverse if g is not None])
    forth_of = dict(zip([p for p, g in zip(plane, inverse) if g is not None], forth))
    for point, got, expected in zip(plane, inverse, reference):
        checked += 1
        if got is not None and abs(got[1]) > 90.0:
            failures.append(f"{label}: grid {point} gave a latitude beyond a pole: {got}")
        if got is None:
            if same_method and point not in FAR and expected is not None and inside(area, *expected):
                failures.append(f"{label}: grid {point} refused; PROJ gives {expected}")
            continue
        again = forth_of[point]
        allowed = (max(METRE_TOLERANCE, 1e-12 * abs(max(point, key=abs))) +
                   slack(point[0] - centre[0], point[1] - centre[1]))
        if again is not None and turn is not None:
            again = (again[0], again[1] - turn * round((again[1] - point[1]) / turn))
        if again is None or grid_gap(again, point) > allowed:
            failures.append(f"{label}: grid {point} gave {got}, which goes forward to {again}")
        # What PROJ makes of coordinates of 1e30 changes between its releases.
        if same_method and point not in FAR and inside(area, *got):
            with_proj += 1
            if expected is None or geographic_gap(got, expected) > DEGREE_TOLERANCE:
                failures.append(f"{label}: grid {point} gave {got}; PROJ gives {expected}")

    # What is not a number is no place: the formulas of some methods made their origin or a pole of it.
    not_numbers = [(math.nan, 52.0), (5.0, math.nan), (math.nan, math.nan), (math.inf, 0.0), (0.0, -math.inf)]
    for direction, (source, target) in (("forward", (geographic, projected)), ("reverse", (projected, geographic))):
        for point, got in zip(not_numbers, ours(source, target, not_numbers)):
            if got is not None:
                failures.append(f"{label}: {direction} {point} gave {got}")

for code, point, expected in GUIDANCE_EXAMPLES:
    projected = projinfo(code, "WKT1_GDAL")
    got = ours(definition(f"{code}.base", geographic_part(projected)), definition(code, projected), [point])[0]
    if got is None or grid_gap(got, expected) > 0.01:
        failures.append(f"EPSG:{code}: {point} gave {got}; the guidance note gives {expected}")

for code, points in ONE_ANSWER:
    projected = projinfo(code, "WKT1_GDAL")
    geographic = geographic_part(projected)
    base = re.search(r'AUTHORITY\["EPSG","(\d+)"\]\]\s*,\s*PROJECTION', projected).group(1)
    geographic, projected = definition(f"{code}.base", geographic), definition(code, projected)
    grid = ours(geographic, projected, points)
    reference = cs2cs(f"EPSG:{base}", f"EPSG:{code}", points, True, northing_first(code))
    back = ours(projected, geographic, [g for g in grid if g is not None])
    if None in grid or len(back) != len(points):
        failures.append(f"EPSG:{code}: {points} gave {grid}")
        continue
    for point, got, expected, again in zip(points, grid, reference, back):
        if expected is None or grid_gap(got, expected) > METRE_TOLERANCE:
            failures.append(f"EPSG:{code}: {point} gave {got}; PROJ gives {expected}")
        if again is None or ground_gap(again, point) > METRE_TOLERANCE:
            failures.append(f"EPSG:{code}: grid {got} of {point} gave {again}")

runner.close()
failures += [f"vek_wkt_convert_jobs differs from vek_wkt_convert: {mismatch}" for mismatch in runner.mismatches]
print(f"{len(SYSTEMS)} systems, {checked} points, {with_proj} compared with PROJ")
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
