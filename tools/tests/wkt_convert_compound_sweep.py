#!/usr/bin/python3
"""Sweeps every compound system (COMPD_CS) and every vertical system (VERT_CS) of the EPSG dataset against PROJ.

usage: wkt_convert_compound_sweep.py VEK_WKT_CONVERT [--jobs-program VEK_WKT_CONVERT_JOBS] [--report]
                                     [--codes 7405,5773]

Every EPSG compound system that is not deprecated (texts from Debian's proj.db through pyproj, the dataset
built from the same proj.db by the EPSG dataset builder) is converted by vek_wkt_convert --epsg to its own
horizontal system, to WGS 84 + EGM96 height (9707) and to WGS 84 (4326), and back from each, at points spread
over its horizontal system's area of use with a height each. Every vertical system is converted to EGM96
height (5773) and back. What each answer is held to:
- the position: PROJ's between the horizontal systems (pyproj, in this process): the compound pair's
  horizontal route is the one its horizontal pair takes. A datum shift through geocentric coordinates runs
  at the height given, which moves a position by a few centimetres a kilometre of height across a large
  shift: PROJ is given the height in metres, the length the tool takes (PROJ itself would take a number in
  feet as metres). Our own run of that horizontal pair at the same length of height must give the same
  position to the digit and the same lines on standard error, the note on heights apart;
- the height: between two vertical systems, PROJ's between them (a unit, a depth turned into a height; PROJ
  knows no other way between them with the grids installed). Where an end has no vertical system PROJ
  passes the number through; the tool keeps the height's length instead, in the end's own height unit
  (metres for a geographic system, the grid's unit for a projected one), and that length is checked;
- standard error: one line says that heights are written as given wherever the two vertical systems differ
  (an end without one among them), and none where they are one.
Each direction ends in one class:
- equal: every point within 1e-8 degrees (or its length on a grid) and 1e-4 of a height unit of the answer
  above, and standard error as above;
- refused: exit 1, and standard error names the reason, as the horizontal pair's run does, and the system,
  the direction and the first reason are listed in REFUSALS (a new refusal fails until it is listed there, a
  listed one that converts or says another reason fails until its line is mended);
- wrong: anything else, which fails the run.
Beside the sweep, CASES holds pairs that the sweep does not form (two compound systems across datums, a
vertical system with a horizontal one) and runs without the dataset: one compound system of every height
unit and direction the dataset uses to 9707 and back.
--report prints every direction's class; --codes sweeps only the systems named. With --jobs-program each
direction is a job of vek_wkt_convert_jobs, the program's own run inside a process that stays; the first
directions are run through both, and must answer alike.
"""
import math
import os
import sqlite3
import sys
import warnings
from concurrent.futures import ThreadPoolExecutor

import pyproj

from convert_runner import POINT_LINE, Runner, classify_direction, proj_lock, reasons
from grid_scratch import dataset, environment, scratch
from sweep_systems import listed_refusals, points_of, write_text

# One PROJ context for the whole run: the dataset is read once, not once a system.
pyproj.set_use_global_context(True)
warnings.simplefilter("ignore")

program = sys.argv[1]
report = "--report" in sys.argv[2:]
only = {int(code) for code in sys.argv[sys.argv.index("--codes") + 1].split(",")} if "--codes" in sys.argv else None
jobs_program = sys.argv[sys.argv.index("--jobs-program") + 1] if "--jobs-program" in sys.argv else ""
PROJ_DB = "/usr/share/proj/proj.db"
TOLERANCE = 1e-8
HEIGHT_TOLERANCE = 1e-4
METRES_A_DEGREE = 111320.0
WORKERS = 2
WGS84 = 4326
EGM96 = 9707
EGM96_HEIGHT = 5773
# A height a point, one of them a depth below the datum.
HEIGHTS = [100.0, -20.5, 0.0, 1234.5, 7.25]
# The note on heights: written as given, or their unit alone converted.
NOTES = ("written as given", "alone, not to the datum of", "alone, its geoid model is not applied")
REFUSALS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wkt_convert_compound_refusals.tsv")


def query(sql):
    with sqlite3.connect(f"file:{PROJ_DB}?mode=ro", uri=True) as db:
        return db.execute(sql).fetchall()


def compound_systems():
    """(compound, horizontal, vertical) codes of the EPSG compound systems that are not deprecated."""
    return [tuple(int(v) for v in row) for row in query(
        "SELECT code, horiz_crs_code, vertical_crs_code FROM compound_crs WHERE auth_name='EPSG' AND deprecated=0 "
        "AND horiz_crs_auth_name='EPSG' AND vertical_crs_auth_name='EPSG' ORDER BY CAST(code AS INTEGER)")]


def vertical_systems():
    return [int(row[0]) for row in query(
        "SELECT code FROM vertical_crs WHERE auth_name='EPSG' AND deprecated=0 ORDER BY CAST(code AS INTEGER)")]


def proj_answers(source, target, points, *more):
    """PROJ's answer a point, None where it gives none; with more lists of points, a list of answers each."""
    with proj_lock:
        try:
            transformer = pyproj.Transformer.from_crs(source, target, always_xy=True)
        except pyproj.exceptions.ProjError:
            transformer = None
        lists = []
        for given in (points, *more):
            answers = []
            for point in given:
                answer = transformer.transform(*point, errcheck=False) if transformer else (math.nan,)
                answers.append(answer if all(math.isfinite(v) for v in answer) else None)
            lists.append(answers)
        return lists if more else lists[0]


def height_factor(crs):
    """Metres a unit of the system's heights, negative for a depth; a system without a vertical axis takes
    heights in its own linear unit (metres for a geographic one)."""
    vertical = crs.sub_crs_list[1] if crs.is_compound else crs if crs.is_vertical else None
    if vertical is not None:
        axis = vertical.axis_info[0]
        return axis.unit_conversion_factor * (-1.0 if axis.direction == "down" else 1.0)
    return crs.axis_info[0].unit_conversion_factor if crs.is_projected else 1.0


class Horizontal:
    """A horizontal system: its text, points over its area of use and PROJ's answers to and from WGS 84, to
    it for the heights of each unit of the vertical systems compounded with it (metres a unit, negative for a
    depth), from it for HEIGHTS in metres."""

    def __init__(self, code, factors):
        self.code = code
        crs = pyproj.CRS.from_epsg(code)
        self.path = write_text(scratch.name, code, crs)
        self.height_unit = height_factor(crs)
        if crs.is_projected:
            geographic = crs.geodetic_crs
            places = points_of(geographic, crs.area_of_use)
            self.points = [p if p is not None else (0.0, 0.0) for p in proj_answers(geographic, crs, places)]
            # A grid unit's share of a degree on the ground.
            self.scale = METRES_A_DEGREE / self.height_unit
        else:
            self.points = points_of(crs)
            self.scale = math.pi / 180.0 / crs.axis_info[0].unit_conversion_factor
        # PROJ runs a datum shift through geocentric coordinates with the height it is given, in metres.
        self.factors = sorted(set(factors) | {1.0})
        self.to_wgs84 = {f: [a and a[:2] for a in proj_answers(crs, wgs84, with_heights(self.points, f))]
                         for f in self.factors}
        self.start = [e if e is not None else (0.0, 0.0) for e in self.to_wgs84[1.0]]
        self.from_wgs84 = [a and a[:2] for a in proj_answers(wgs84, crs, with_heights(self.start))]
        self.runs = {}

    def run_pairs(self):
        """Our own runs of the horizontal pair, from WGS 84 with the heights of the sweep, and to it with them
        in each unit, as lengths in the horizontal system's own unit."""
        for f in self.factors:
            self.runs["to", f] = ours(self.path, wgs84_path, with_heights(self.points, f / self.height_unit))
        self.runs["from"] = ours(wgs84_path, self.path, with_heights(self.start))


class Vertical:
    """A vertical system: its text, height unit and direction, and PROJ's heights to and from EGM96 height."""

    def __init__(self, code):
        self.code = code
        crs = pyproj.CRS.from_epsg(code)
        self.name = crs.name
        self.path = write_text(scratch.name, code, crs)
        self.factor = height_factor(crs)
        given = [(0.0, 0.0, h) for h in HEIGHTS]
        self.to_egm96 = [a[2] if a else None for a in proj_answers(crs, egm96_height, given)]
        self.from_egm96 = [a[2] if a else None for a in proj_answers(egm96_height, crs, given)]
        # The dataset joins the two by a vertical transformation that PROJ runs: no note on heights is due.
        self.joined = any(h is not None and abs(h - x * self.factor) > HEIGHT_TOLERANCE
                          for h, x in zip(self.to_egm96, HEIGHTS))
        self.notes = 0 if code == EGM96_HEIGHT or self.joined else 1


def with_heights(points, factor=1.0):
    """The points with HEIGHTS, times the factor."""
    return [(p[0], p[1], h * factor) for p, h in zip(points, HEIGHTS)]


def ours(source_path, target_path, points, options=None):
    options = ["--epsg", dataset] if options is None else options
    answers, status, stderr = runner.answers([*options, "@" + source_path, "@" + target_path], points, 3)
    return answers + [None] * (len(points) - len(answers)), status, stderr


def expected(positions, heights):
    """PROJ's answers a point."""
    return [None if p is None or h is None else (p[0], p[1], h) for p, h in zip(positions, heights)]


def is_note(line):
    return any(note in line for note in NOTES)


def lines_apart(stderr):
    """Standard error's lines other than the note on heights, and how many notes it holds."""
    lines = stderr.splitlines()
    return [line for line in lines if not is_note(line)], sum(is_note(line) for line in lines)


def classify(points, got, wanted, status, stderr, scale, pair, notes):
    """The class of one direction and what is wrong: against PROJ's answers (wanted), against our own run of
    the horizontal pair (pair: answers and standard error, None where the position stays), and the number
    of notes on heights standard error must hold."""

    def distance(g, e):
        # Gaps as shares of the tolerances: a position's in degrees on the ground, a height's in its unit.
        gap = max(abs(g[0] - e[0]), abs(g[1] - e[1]))
        return max(gap / scale / TOLERANCE, abs(g[2] - e[2]) / HEIGHT_TOLERANCE)

    kind, detail = classify_direction(points, got, wanted, status, stderr, distance, 1.0, "tolerances")
    if kind == "wrong":
        return kind, detail
    others, said = lines_apart(stderr)
    if said != notes:
        return "wrong", f"{said} notes on heights, {notes} wanted: {stderr.strip()[:300]}"
    pair_answers, pair_stderr = pair if pair else ([g and g[:2] for g in got], "")
    if [g and g[:2] for g in got] != [a and a[:2] for a in pair_answers]:
        return "wrong", f"positions {got[:2]} differ from the horizontal pair's {pair_answers[:2]}"
    # A refused point's line shows its height as given, which the pair is given in another unit.
    if [POINT_LINE.sub(r"\1", line) for line in others] != [POINT_LINE.sub(r"\1", line) for line in
                                                             pair_stderr.splitlines()]:
        return "wrong", f"standard error {others[:3]} differs from the horizontal pair's {pair_stderr[:300]!r}"
    return kind, (reasons(stderr) or [detail])[0] if kind == "refused" else detail


def sweep_compound(system):
    """[(direction, class, detail)] of a compound system to and from its horizontal system, 9707 and 4326."""
    code, horizontal, vertical = system
    h, v = horizontals[horizontal], verticals[vertical]
    path = compound_paths[code]
    here = with_heights(h.points)
    there = with_heights(h.start)
    # Heights towards and from an end without a vertical system keep their length in its height unit.
    to_plain = [x * v.factor / h.height_unit for x in HEIGHTS]
    from_plain = [x * h.height_unit / v.factor for x in HEIGHTS]
    to_geographic = [x * v.factor for x in HEIGHTS]
    from_geographic = [x / v.factor for x in HEIGHTS]
    rows = [
        ("to-own", path, h.path, here, expected(h.points, to_plain), h.scale, None, 1),
        ("from-own", h.path, path, here, expected(h.points, from_plain), h.scale, None, 1),
        ("to-9707", path, egm96_path, here, expected(h.to_wgs84[v.factor], v.to_egm96), 1.0, h.runs["to", v.factor],
         v.notes),
        ("from-9707", egm96_path, path, there, expected(h.from_wgs84, v.from_egm96), h.scale, h.runs["from"], v.notes),
        ("to-4326", path, wgs84_path, here, expected(h.to_wgs84[v.factor], to_geographic), 1.0,
         h.runs["to", v.factor], 1),
        ("from-4326", wgs84_path, path, there, expected(h.from_wgs84, from_geographic), h.scale, h.runs["from"], 1),
    ]
    results = []
    for direction, source, target, points, wanted, scale, pair, notes in rows:
        got, status, stderr = ours(source, target, points)
        pair_run = (pair[0], pair[2]) if pair else None
        results.append((direction,) + classify(points, got, wanted, status, stderr, scale, pair_run, notes))
    return results


def sweep_vertical(v):
    """[(direction, class, detail)] of a vertical system to and from EGM96 height."""
    given = [(0.0, 0.0, x) for x in HEIGHTS]
    results = []
    for direction, source, target, heights in (("to-5773", v.path, egm96_height_path, v.to_egm96),
                                               ("from-5773", egm96_height_path, v.path, v.from_egm96)):
        got, status, stderr = ours(source, target, given)
        results.append((direction,) + classify(given, got, expected([(0.0, 0.0)] * len(given), heights), status,
                                               stderr, 1.0, None, v.notes))
    return results


runner = Runner(program, jobs_program, WORKERS, environment)
wgs84 = pyproj.CRS.from_epsg(WGS84)
egm96_height = pyproj.CRS.from_epsg(EGM96_HEIGHT)
wgs84_path = write_text(scratch.name, WGS84, wgs84)
egm96_path = write_text(scratch.name, EGM96, pyproj.CRS.from_epsg(EGM96))
egm96_height_path = write_text(scratch.name, EGM96_HEIGHT, egm96_height)

systems = [s for s in compound_systems() if only is None or s[0] in only]
vertical_codes = [c for c in vertical_systems() if only is None or c in only]
verticals = {code: Vertical(code) for code in sorted({s[2] for s in systems} | set(vertical_codes))}
horizontals = {code: Horizontal(code, [verticals[s[2]].factor for s in systems if s[1] == code])
               for code in sorted({s[1] for s in systems})}
names = {}
compound_paths = {}
for code, _, _ in systems:
    crs = pyproj.CRS.from_epsg(code)
    names[code] = crs.name
    compound_paths[code] = write_text(scratch.name, code, crs)
for v in verticals.values():
    names[v.code] = v.name

counts = {}
failures = []
refusals = listed_refusals(REFUSALS)
with ThreadPoolExecutor(WORKERS) as pool:
    list(pool.map(Horizontal.run_pairs, horizontals.values()))
    outcomes = list(zip([s[0] for s in systems], pool.map(sweep_compound, systems)))
    outcomes += list(zip(vertical_codes, pool.map(sweep_vertical, [verticals[c] for c in vertical_codes])))
for code, results in outcomes:
    for direction, kind, detail in results:
        reason = refusals.get((code, direction))
        label = f"EPSG:{code} {names[code]} {direction}"
        line = f"{code}\t{direction}\t{names[code]}\t{detail}"
        if kind == "refused" and reason is None:
            failures.append(f"{label} is refused, and not listed in {os.path.basename(REFUSALS)}: {line!r}")
        elif kind == "refused" and reason != detail:
            failures.append(f"{label} is refused with another reason than the one listed in "
                            f"{os.path.basename(REFUSALS)}: {line!r}")
        elif kind != "refused" and reason is not None:
            failures.append(f"{label} is {kind}, and listed as refused in {os.path.basename(REFUSALS)}: its line "
                            f"can go")
        counts[kind] = counts.get(kind, 0) + 1
        if kind == "wrong":
            failures.append(f"{label}: {detail}")
        if report:
            print(f"{label}: {kind}{': ' + detail if detail else ''}")

# ("epsg" with the dataset, "" without it, "ballpark" without it where the position is kept; source, target,
# point, what standard error must say (None: nothing), whether it is refused)
CASES = [
    # Two compound systems across datums (NTF and RGF93, one height system): the horizontal part as its pair
    # converts it, through the grid ntf_r93.gsb, the height kept.
    ("epsg", 5707, 5698, (600978.0606674884, 1200008.1442094615, 100.0), None, False),
    ("epsg", 5698, 5707, (652898.2675820022, 6933600.004320513, 100.0), None, False),
    # The horizontal route of NAD27 + NGVD29 height to WGS 84 is NAD27's, not PROJ's ballpark.
    # Its height in US survey feet is written in metres, and standard error says that the unit alone is
    # converted.
    ("epsg", 7406, WGS84, (-95.85, 36.895, 100.0),
     "NGVD29 height (ftUS) are converted from US survey foot to metre alone, its geoid model", False),
    # Without the dataset between datums that no shift in the texts joins: PROJ's ballpark keeps the position,
    # said, and the height keeps its length: 100 m are 328.0833 US survey feet or 328.084 feet, and back.
    ("ballpark", EGM96, 7406, (-95.85, 36.895, 100.0), "NGVD29 height (ftUS)", False),
    ("ballpark", 7406, EGM96, (-95.85, 36.895, 100.0), "NGVD29 height (ftUS)", False),
    ("ballpark", EGM96, 9502, (-79.8, 19.7, 100.0), "CBVD61 height (ft)", False),
    ("ballpark", 9502, EGM96, (-79.8, 19.7, 100.0), "CBVD61 height (ft)", False),
    # A vertical system alone: to another one, its unit; to or from a horizontal system, refused, naming it.
    ("epsg", 5773, 5714, (0.0, 0.0, 100.0), "not converted to MSL height", False),
    ("", 5773, 5714, (0.0, 0.0, 100.0), "not converted to MSL height", False),
    ("epsg", 5773, WGS84, (0.0, 0.0, 100.0), "Initialization Failed: SOURCE is a vertical system alone (VERT_CS)",
     True),
    ("", WGS84, 5773, (0.0, 0.0, 100.0), "Initialization Failed: TARGET is a vertical system alone (VERT_CS)",
     True),
]
for options, source, target, point, said, refused in CASES:
    source_crs, target_crs = pyproj.CRS.from_epsg(source), pyproj.CRS.from_epsg(target)
    plain = [crs.sub_crs_list[0] if crs.is_compound else crs for crs in (source_crs, target_crs)]
    # The position as the horizontal pair has it (a vertical system passes it through), and the height
    # between two vertical systems as PROJ has it, else its length.
    kept = options == "ballpark" or any(crs.is_vertical for crs in plain)
    # PROJ is given the height's length in metres, which its datum shift takes as it comes.
    position = point[:2] if kept else proj_answers(*plain, [point[:2] + (point[2] * height_factor(source_crs),)])[0]
    if all(crs.is_compound or crs.is_vertical for crs in (source_crs, target_crs)):
        ends = [crs.sub_crs_list[1] if crs.is_compound else crs for crs in (source_crs, target_crs)]
        height = proj_answers(*ends, [(0.0, 0.0, point[2])])[0]
        height = height and height[2]
    else:
        height = point[2] * height_factor(source_crs) / height_factor(target_crs)
    answer = None if position is None or height is None else (position[0], position[1], height)
    got, status, stderr = ours(write_text(scratch.name, source, source_crs),
                               write_text(scratch.name, target, target_crs), [point],
                               ["--epsg", dataset] if options == "epsg" else [])
    label = f"EPSG:{source} to EPSG:{target} at {point}{' with the dataset' if options == 'epsg' else ''}"
    scale = METRES_A_DEGREE / height_factor(plain[1]) if plain[1].is_projected else 1.0
    if (said is None and stderr) or (said is not None and said not in stderr):
        failures.append(f"{label}: standard error does not say \"{said}\": {stderr.strip()}")
    if refused and (got[0] is not None or status != 1 or len(stderr.splitlines()) != 1):
        failures.append(f"{label}: {got[0]}, exit {status}, {stderr.strip()}; one line of refusal expected")
    elif not refused and (got[0] is None or answer is None or status != 0 or
                          max(abs(g - e) / scale for g, e in zip(got[0][:2], answer)) > TOLERANCE or
                          abs(got[0][2] - answer[2]) > HEIGHT_TOLERANCE):
        failures.append(f"{label}: {got[0]}, exit {status}, PROJ {answer}: {stderr.strip()}")

# Without the dataset too: a compound system of every height unit and direction the dataset uses to its own
# horizontal system with EGM96 heights and back, where the position stays and the height is PROJ's between
# the two vertical systems.
seen = set()
for code, horizontal, vertical in systems:
    v, h = verticals[vertical], horizontals[horizontal]
    if v.factor in seen or v.joined:
        continue
    seen.add(v.factor)
    with open(h.path) as horizontal_text, open(egm96_height_path) as vertical_text:
        with_egm96 = os.path.join(scratch.name, f"{horizontal}+{EGM96_HEIGHT}.wkt")
        with open(with_egm96, "w") as f:
            f.write(f'COMPD_CS["{v.name} + EGM96 height",{horizontal_text.read()},{vertical_text.read()}]')
    for source, target, heights in ((compound_paths[code], with_egm96, v.to_egm96),
                                    (with_egm96, compound_paths[code], v.from_egm96)):
        got, status, stderr = ours(source, target, with_heights(h.points), [])
        label = f"{os.path.basename(source)} to {os.path.basename(target)} without the dataset"
        kind, detail = classify(with_heights(h.points), got, expected(h.points, heights), status, stderr, h.scale,
                                None, v.notes)
        if kind != "equal":
            failures.append(f"{label}: {kind}: {detail}")

# A compound system of the user's own on a datum that a Helmert shift joins to WGS 84 (ED50 with EGM96
# heights) to 9707 and back with the dataset: the shift whose area holds each point, as for ED50 alone.
ED50 = 4230
ed50 = pyproj.CRS.from_epsg(ED50)
own_path = os.path.join(scratch.name, "ed50+egm96.wkt")
ed50_path = write_text(scratch.name, ED50, ed50)
with open(ed50_path) as horizontal_text, open(egm96_height_path) as vertical_text:
    with open(own_path, "w") as f:
        f.write(f'COMPD_CS["ED50 + EGM96 height",{horizontal_text.read()},{vertical_text.read()}]')
places = [(3.0, 51.0), (15.0, 60.0), (-3.7, 40.4)]
to_wgs84 = [a[:2] for a in proj_answers(ed50, wgs84, with_heights(places))]
back = proj_answers(wgs84, ed50, with_heights(to_wgs84))
for source, target, plain, points, wanted in (
        (own_path, egm96_path, ed50_path, places, to_wgs84),
        (egm96_path, own_path, wgs84_path, to_wgs84, [a[:2] for a in back])):
    given = with_heights(points)
    got, status, stderr = ours(source, target, given)
    pair = ours(plain, wgs84_path if plain == ed50_path else ed50_path, given)
    kind, detail = classify(given, got, expected(wanted, HEIGHTS), status, stderr, 1.0,
                            (pair[0], pair[2]), 0)
    if kind != "equal":
        failures.append(f"{os.path.basename(source)} to {os.path.basename(target)}: {kind}: {detail}")

runner.close()
failures += [f"vek_wkt_convert_jobs differs from vek_wkt_convert: {mismatch}" for mismatch in runner.mismatches]
print(f"{len(systems)} compound systems to and from their horizontal systems, 9707 and 4326, and "
      f"{len(vertical_codes)} vertical systems to and from EGM96 height: " +
      ", ".join(f"{counts.get(kind, 0)} {kind}" for kind in ("equal", "refused", "wrong")) +
      f"; {len(CASES)} cases, {len(seen)} height units without the dataset")
for failure in failures:
    print("FAILED", failure)
sys.exit(1 if failures else 0)
