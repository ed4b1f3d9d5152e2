#!/usr/bin/python3
"""Sweeps every datum pair whose EPSG grid transformation is not installed through vek_wkt_convert --epsg in
six forms against PROJ (pyproj, in this process, on the same grid files).

usage: wkt_convert_missing_grid_sweep.py VEK_WKT_CONVERT [--jobs-program VEK_WKT_CONVERT_JOBS] [--report]
                                         [--codes 1688,1451]

The pairs are the EPSG grid transformations between two geographic 2D systems, neither deprecated, one of
whose files is installed under no name in /usr/share/proj (one transformation a datum pair, the first by
code). Each is converted at the centre of its area of use in six forms: the two geographic systems, two
projected systems of theirs whose areas hold the point (Transverse Mercator or Lambert), and the projected
source with the geographic target, each both ways. Each form ends in one class:
- ballpark: PROJ takes its ballpark; so does the tool, within 1e-8 degrees (1 mm on a grid), naming the
  missing file PROJ's grid package installs and saying that the ballpark stands in for it;
- stand-in: PROJ takes another transformation; so does the tool, its answer equal, any line on standard
  error naming the missing file and what stands in;
- refused: PROJ has no answer and the tool refuses the point with a reason;
- listed: PROJ is the one that differs (PROJ_DIFFERENCES), and the tool takes its ballpark, saying so;
- wrong: anything else, among it a ballpark said to be for datums no transformation is known between.
A pair whose forms end in different classes is wrong too: one outcome for one datum pair at one point.
--report prints every form's class; --codes sweeps only the grid transformations named.
"""
import math
import os
import re
import sqlite3
import sys
import time
import warnings
from concurrent.futures import ThreadPoolExecutor

try:
    import pyproj
    from pyproj.enums import WktVersion
except ImportError:
    print("pyproj is not installed: scripts/install-deps installs python3-pyproj")
    sys.exit(77)

from convert_runner import Runner, named, proj_lock
from grid_scratch import dataset, environment, scratch

pyproj.set_use_global_context(True)
warnings.simplefilter("ignore")

PROJ_DB = "/usr/share/proj/proj.db"
PROJ_GRIDS = "/usr/share/proj"
DEGREES = 1e-8
METRES = 0.001
WORKERS = 2
METHODS = ("Transverse Mercator", "Lambert Conic Conformal (1SP)", "Lambert Conic Conformal (2SP)")
NO_SHIFT = "no transformation between the datums"
GRID_LINE = "needs the grid file"
BALLPARK_LINE = "PROJ's ballpark stands in for it"
STAND_IN_LINE = "instead, as PROJ does without the grid"
INSTALLED = {name for _, _, names in os.walk(PROJ_GRIDS) for name in names}

# Grid transformations where PROJ is the one that does not keep to one outcome: it takes its ballpark between
# the geographic systems but gives no answer in the projected forms, whose point it tests against the
# ballpark's area (all of Canada) carried into a UTM zone's grid. The tool takes the ballpark in every form.
PROJ_DIFFERENCES = {
    9120: "NAD83(CSRS)v2 to NAD83(CSRS)v3 (1): cs2cs EPSG:22210 EPSG:22310 gives inf, EPSG:8237 EPSG:8240 its "
          "ballpark",
}


def missing_pairs(db):
    """[(code, source system, target system, files to install, (longitude, latitude))] a datum pair."""
    have = INSTALLED
    alternatives = {row[0]: row[1:] for row in db.execute(
        "SELECT original_grid_name, proj_grid_name, old_proj_grid_name FROM grid_alternatives")}
    rows = db.execute("""
        SELECT g.code, g.source_crs_code, g.target_crs_code, g.grid_name, g.grid2_name, s.datum_code,
               t.datum_code, e.west_lon, e.south_lat, e.east_lon, e.north_lat
        FROM grid_transformation g
        JOIN geodetic_crs s ON s.auth_name = g.source_crs_auth_name AND s.code = g.source_crs_code
        JOIN geodetic_crs t ON t.auth_name = g.target_crs_auth_name AND t.code = g.target_crs_code
        JOIN usage u ON u.object_table_name = 'grid_transformation' AND u.object_auth_name = g.auth_name
                        AND u.object_code = g.code
        JOIN extent e ON e.auth_name = u.extent_auth_name AND e.code = u.extent_code
        WHERE g.auth_name = 'EPSG' AND g.deprecated = 0 AND s.type = 'geographic 2D' AND t.type = 'geographic 2D'
              AND s.deprecated = 0 AND t.deprecated = 0
        ORDER BY CAST(g.code AS INTEGER)""").fetchall()
    pairs = {}
    for code, source, target, grid, grid2, source_datum, target_datum, west, south, east, north in rows:
        missing = []
        for file in (f for f in (grid, grid2) if f):
            _, old_name = alternatives.get(file, (None, None))
            if not {file, *(n for n in alternatives.get(file, ()) if n)} & have:
                missing.append(old_name or file)
        if not missing or (source_datum, target_datum) in pairs:
            continue
        if east < west:
            east += 360.0
        longitude = (west + east) / 2.0
        centre = (round(longitude - 360.0 if longitude > 180.0 else longitude, 9), round((south + north) / 2.0, 9))
        pairs[(source_datum, target_datum)] = (int(code), int(source), int(target), missing, centre)
    return list(pairs.values())


def projected_of(db, geographic, point):
    """The projected system of the geographic one on a common method whose area of use holds the point, the
    smallest such area first; None where there is none."""
    longitude, latitude = point
    found = db.execute("""
        SELECT p.code FROM projected_crs p
        JOIN conversion_table c ON c.auth_name = p.conversion_auth_name AND c.code = p.conversion_code
        JOIN conversion_method m ON m.auth_name = c.method_auth_name AND m.code = c.method_code
        JOIN usage u ON u.object_table_name = 'projected_crs' AND u.object_auth_name = p.auth_name
                        AND u.object_code = p.code
        JOIN extent e ON e.auth_name = u.extent_auth_name AND e.code = u.extent_code
        WHERE p.auth_name = 'EPSG' AND p.deprecated = 0 AND p.geodetic_crs_auth_name = 'EPSG'
              AND p.geodetic_crs_code = ? AND m.name IN (?, ?, ?) AND e.south_lat <= ? AND ? <= e.north_lat
              AND e.west_lon <= e.east_lon AND e.west_lon <= ? AND ? <= e.east_lon
        ORDER BY (e.east_lon - e.west_lon) * (e.north_lat - e.south_lat), CAST(p.code AS INTEGER)""",
                       (str(geographic), *METHODS, latitude, latitude, longitude, longitude)).fetchall()
    for (code,) in found:
        crs = pyproj.CRS.from_epsg(int(code))
        # Systems whose axes WKT 1 cannot say are the projection sweep's matter, not this one's.
        if crs.axis_info[0].direction == "east" and crs.axis_info[1].direction == "north":
            return int(code)
    return None


class System:
    def __init__(self, code):
        self.code = code
        self.crs = pyproj.CRS.from_epsg(code)
        self.geographic = self.crs.is_geographic
        self.path = os.path.join(scratch.name, f"{code}.wkt")
        text = self.crs.to_wkt(WktVersion.WKT1_GDAL)
        self.usable = bool(text) and (not self.geographic or self.crs.axis_info[0].unit_name == "degree")
        if self.usable:
            with open(self.path, "w") as f:
                f.write(text)

    def gap(self, a, b):
        if not self.geographic:
            return math.hypot(a[0] - b[0], a[1] - b[1]) / METRES
        return max(abs((a[0] - b[0] + 180.0) % 360.0 - 180.0), abs(a[1] - b[1])) / DEGREES


def proj(source, target, point):
    """PROJ's answer at the point and whether it is its ballpark; (None, False) where it has none."""
    with proj_lock:
        try:
            transformer = pyproj.Transformer.from_crs(source.crs, target.crs, always_xy=True)
        except pyproj.exceptions.ProjError:
            return None, False
        xs, ys = transformer.transform([point[0]], [point[1]], errcheck=False)
        if not (math.isfinite(xs[0]) and math.isfinite(ys[0])):
            return None, False
        try:
            description = transformer.get_last_used_operation().description
        except pyproj.exceptions.ProjError:
            # A transformer of one operation records none as used: it is its own.
            description = transformer.description
    return (xs[0], ys[0]), "Ballpark" in description


class Pair:
    """A datum pair's systems and the start point in each, made in the main thread."""

    def __init__(self, db, code, source, target, missing, centre):
        self.code = code
        self.missing = missing
        self.label = f"EPSG:{code} ({source} to {target}, {' and '.join(missing)}) at {centre}"
        systems = {"S": System(source), "T": System(target)}
        for end in ("S", "T"):
            projected = projected_of(db, systems[end].code, centre)
            if projected is not None:
                systems["P" + end] = System(projected)
        self.systems = {k: v for k, v in systems.items() if v.usable}
        self.points = {}
        if "S" in self.systems:
            # The area is in degrees from Greenwich, the system's longitude from its own prime meridian.
            meridian = self.systems["S"].crs.prime_meridian
            self.points["S"] = (centre[0] - meridian.longitude * meridian.unit_conversion_factor * 180.0 / math.pi,
                                centre[1])
            answer, _ = proj(self.systems["S"], self.systems["T"], self.points["S"]) if "T" in self.systems else (
                None, False)
            if answer is not None:
                self.points["T"] = answer
        for end in ("S", "T"):
            if "P" + end in self.systems and end in self.points:
                geo, projected = self.systems[end].crs, self.systems["P" + end].crs
                self.points["P" + end] = pyproj.Transformer.from_crs(geo, projected, always_xy=True).transform(
                    *self.points[end])
        self.forms = [(a, b) for a, b in (("S", "T"), ("T", "S"), ("PS", "PT"), ("PT", "PS"), ("PS", "T"),
                                          ("T", "PS")) if a in self.points and b in self.systems]


def classify(runner, pair, form):
    source, target = (pair.systems[end] for end in form)
    point = pair.points[form[0]]
    expected, ballpark = proj(source, target, point)
    got, status, stderr = runner.answers(["--epsg", dataset, "@" + source.path, "@" + target.path], [point])
    got = got[0] if got else None
    label = f"{pair.label}: EPSG:{source.code} to EPSG:{target.code}"
    lines = stderr.splitlines()
    # Every file said to be missing is one: the pair's own, or another grid PROJ would take first there.
    said_missing = [file for files in re.findall(r"the grid files? (.+?), which", stderr)
                    for file in re.split(r", | and ", files)]
    installed = [file for file in said_missing if file in INSTALLED]
    if installed:
        return "wrong", f"{label}: says that {', '.join(installed)} is missing: {stderr.strip()}"
    if NO_SHIFT in stderr:
        return "wrong", f"{label}: says no transformation is known: {stderr.strip()}"
    if expected is None and pair.code in PROJ_DIFFERENCES and got is not None and BALLPARK_LINE in stderr:
        return "listed", ""
    if expected is None:
        if got is None and status == 1 and named(stderr):
            return "refused", ""
        return "wrong", f"{label}: gave {got}, exit {status}; PROJ has no answer: {stderr.strip()}"
    if got is None:
        return "wrong", f"{label}: refused, PROJ gives {expected}: {stderr.strip()}"
    if target.gap(got, expected) > 1.0:
        return "wrong", f"{label}: gave {got}, PROJ {expected}: {stderr.strip()}"
    if ballpark:
        if GRID_LINE not in stderr or BALLPARK_LINE not in stderr:
            return "wrong", f"{label}: PROJ's ballpark, and standard error does not say which grid it stands " \
                            f"in for: {stderr.strip()}"
        return "ballpark", ""
    # PROJ's own transformation: no line but the missing grid's and what stands in.
    stray = [line for line in lines if GRID_LINE not in line and STAND_IN_LINE not in line]
    if stray:
        return "wrong", f"{label}: PROJ takes a transformation of its own, and standard error says {stderr.strip()}"
    return "stand-in", ""


def main():
    program = sys.argv[1]
    jobs_program = sys.argv[sys.argv.index("--jobs-program") + 1] if "--jobs-program" in sys.argv else ""
    report = "--report" in sys.argv[2:]
    only = {int(c) for c in sys.argv[sys.argv.index("--codes") + 1].split(",")} if "--codes" in sys.argv else None
    started = time.monotonic()
    with sqlite3.connect(f"file:{PROJ_DB}?mode=ro", uri=True) as db:
        pairs = [Pair(db, *found) for found in missing_pairs(db) if only is None or found[0] in only]
    runner = Runner(program, jobs_program, WORKERS, environment)
    jobs = [(pair, form) for pair in pairs for form in pair.forms]
    with ThreadPoolExecutor(WORKERS) as pool:
        results = list(pool.map(lambda job: classify(runner, *job), jobs))
    runner.close()
    counts = {}
    failures = [f"vek_wkt_convert_jobs differs from vek_wkt_convert: {m}" for m in runner.mismatches]
    outcomes = {}
    for (pair, form), (kind, detail) in zip(jobs, results):
        counts[kind] = counts.get(kind, 0) + 1
        outcomes.setdefault(pair, set()).add(kind)
        if detail:
            failures.append(detail)
        if report:
            print(f"{pair.label} {form[0]} to {form[1]}: {kind}")
    for pair, kinds in outcomes.items():
        if len(kinds - {"wrong", "listed"}) > 1:
            failures.append(f"{pair.label}: the forms end in {', '.join(sorted(kinds))}")
    print(f"{len(pairs)} datum pairs with a missing grid, {len(jobs)} forms: " +
          ", ".join(f"{counts.get(kind, 0)} {kind}" for kind in ("ballpark", "stand-in", "refused", "listed", "wrong")) +
          f"; {time.monotonic() - started:.0f} s")
    for failure in failures:
        print("FAILED", failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
