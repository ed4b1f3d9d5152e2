#!/usr/bin/python3
"""Holds vek_wkt_convert --epsg to PROJ on pairs of systems drawn at random from the whole EPSG dataset.

usage: wkt_convert_random_pairs_check.py VEK_WKT_CONVERT [--jobs-program VEK_WKT_CONVERT_JOBS] [--pairs N]
                                         [--seed S] [--report]

Pairs of EPSG systems that are not deprecated (geographic 2D, and projected ones whose first axis points
east), whose areas of use overlap, are drawn with the seed; each pair is converted both ways at points inside
both areas of use (drawn in WGS 84 and carried into the source by PROJ), by the tool and by PROJ (pyproj, in
this process, as cs2cs runs it). Each direction ends in one class, as in the geographic dataset sweep: equal
(1e-8 degrees, 1 mm on a grid), refused with a reason where PROJ has no answer, no more than its ballpark,
or a transformation run beyond its area of use (or listed in REFUSED_WHERE_PROJ_CONVERTS), pending (PENDING: a fault of the tool's found by this check and
not mended yet), unanswered, or wrong, which fails the run, as does a pending or listed mark that no longer
differs. Where PROJ's reverse of a projected source is a series that falls short of the point
(proj_listed.LISTED_REVERSE), the tool is held to PROJ's answer from the point PROJ's forward takes onto the
grid point, as the whole-dataset sweep does. Where a system of the pair is one whose projection PROJ gets wrong (proj_listed.LISTED), the tool's
own projection stands in for PROJ's in the answer it is held to: the datum step is held to PROJ's as any.
Unanswered is a pair PROJ has no transformation for ("Input is not a transformation"): the only route it
finds runs a time-specific or time-dependent transformation between geocentric frames (NAD83(CSRS)v6 to
NAD83(2011), ITRF2005 to NAD83(CSRS)v5) that it cannot set in a pipeline, or a deformation model of its own,
not EPSG's, whose file is not installed (NZGD2000 to ITRF96); cs2cs then answers no point. That is PROJ's limit, not an
answer that the frames cannot be joined, so the tool's answer is not compared there: the report says what
it did. CI draws its pairs with one seed; a longer run takes
another seed and more pairs, and prints the seed of each pair that is wrong.
"""
import argparse
import math
import os
import random
import sqlite3
import sys
import warnings
from concurrent.futures import ThreadPoolExecutor

try:
    import pyproj
    from pyproj.enums import WktVersion
    from pyproj.transformer import TransformerGroup
except ImportError:
    print("pyproj is not installed: scripts/install-deps installs python3-pyproj")
    sys.exit(77)

from convert_runner import Runner, classify_direction, proj_lock
from proj_listed import LISTED, REFUSED_METHODS, exact_reverse, listed_reverse
from proj_ways import proj_ways
from grid_scratch import dataset, environment, scratch

pyproj.set_use_global_context(True)

PROJ_DB = "/usr/share/proj/proj.db"
DEGREES = 1e-8
METRES = 0.001
POINTS = 4
WORKERS = 2

# (source, target): why the tool's answer differs from PROJ's, until mended.
PENDING = {}

# (source, target): why the tool refuses points that PROJ converts with a transformation, not its ballpark;
# a system whose projection method the geodesy does not have (REFUSED_METHODS) is refused, naming it, wherever
# it is drawn.
REFUSED_WHERE_PROJ_CONVERTS = {}


def systems():
    with sqlite3.connect(f"file:{PROJ_DB}?mode=ro", uri=True) as db:
        geographic = [("geographic", int(row[0])) for row in db.execute(
            "SELECT code FROM geodetic_crs WHERE auth_name='EPSG' AND type='geographic 2D' AND deprecated=0")]
        projected = [("projected", int(row[0])) for row in db.execute(
            "SELECT code FROM projected_crs WHERE auth_name='EPSG' AND deprecated=0")]
    return sorted(geographic + projected, key=lambda system: system[1])


def box(crs):
    """The area of use as (west, south, east, north), east beyond 180 where it crosses the antimeridian."""
    area = crs.area_of_use
    if area is None:
        return None
    east = area.east + 360.0 if area.east < area.west else area.east
    return area.west, area.south, east, area.north


def overlap(a, b):
    """The part of two areas of use that both hold, trying b a turn to either side; None where none."""
    for turn in (0.0, 360.0, -360.0):
        west, east = max(a[0], b[0] + turn), min(a[2], b[2] + turn)
        south, north = max(a[1], b[1]), min(a[3], b[3])
        if west < east and south < north:
            return west, south, east, north
    return None


class Member:
    """A system of a pair: its text in a file, whether it is geographic, and its angular unit in degrees."""

    def __init__(self, kind, code):
        self.code = code
        self.crs = pyproj.CRS.from_epsg(code)
        self.geographic = kind == "geographic"
        self.usable = self.geographic or self.crs.axis_info[0].direction == "east"
        with warnings.catch_warnings():
            # A system that WKT 1 cannot hold is left out of the draw: pyproj warns before it gives none.
            warnings.simplefilter("ignore", FutureWarning)
            text = self.crs.to_wkt(WktVersion.WKT1_GDAL) if self.usable else None
        self.usable = self.usable and bool(text) and box(self.crs) is not None
        self.path = os.path.join(scratch.name, f"{code}.wkt")
        if self.usable:
            with open(self.path, "w") as f:
                f.write(text)
        self.degrees_a_unit = self.crs.axis_info[0].unit_conversion_factor * 180.0 / math.pi

    def distance(self, a, b):
        if not self.geographic:
            return math.hypot(a[0] - b[0], a[1] - b[1]) / METRES
        longitude = abs(((a[0] - b[0]) * self.degrees_a_unit + 180.0) % 360.0 - 180.0)
        return max(longitude, abs(a[1] - b[1]) * self.degrees_a_unit) / DEGREES


def proj(source, target, points):
    """PROJ's answers, None for a point it does not convert; None in all where it has no transformation."""
    with proj_lock:
        try:
            transformer = pyproj.Transformer.from_crs(source.crs, target.crs, always_xy=True)
        except pyproj.exceptions.ProjError:
            return None
        xs, ys = transformer.transform([p[0] for p in points], [p[1] for p in points], errcheck=False)
        answers = [(x, y) if math.isfinite(x) and math.isfinite(y) else None for x, y in zip(xs, ys)]
        if all(answer is None for answer in answers):
            # The transformer may be one PROJ cannot run: a deformation model of its own whose file is not
            # installed (NZGD2000 to ITRF96), or a route through a time-dependent transformation (NAD83(CSRS)v3 to
            # ITRF96 through ITRF97). Then no candidate of the pair answers a point, or pyproj cannot even set
            # them up (ProjError, or IndexError from some versions).
            try:
                group = TransformerGroup(source.crs, target.crs, always_xy=True)
            except (pyproj.exceptions.ProjError, IndexError):
                return None
            xs = [p[0] for p in points]
            ys = [p[1] for p in points]
            if not any(math.isfinite(x) and math.isfinite(y) for candidate in group.transformers
                       for x, y in zip(*candidate.transform(xs, ys, errcheck=False))):
                return None
        return answers


def exempt_projection(runner, source, target, start):
    """PROJ's answers with the projection of a system where PROJ is the one that is wrong (LISTED) run by the
    tool itself, without the dataset: the datum step is PROJ's and held to it as any other."""
    def base(member):
        with proj_lock:
            return Member("geographic", member.crs.geodetic_crs.to_epsg())

    def own_projection(a, b, points):
        answers, _, _ = runner.answers(["@" + a.path, "@" + b.path], points)
        return answers + [None] * (len(points) - len(answers))

    points = start
    if source.code in LISTED and not source.geographic:
        source_base = base(source)
        points = own_projection(source, source_base, start)
        source = source_base
    if target.code not in LISTED or target.geographic:
        return proj_where_given(source, target, points)
    target_base = base(target)
    between = proj_where_given(source, target_base, points)
    if between is None:
        return None
    given = [p for p in between if p is not None]
    answers = iter(own_projection(target_base, target, given))
    return [next(answers) if p is not None else None for p in between]


def proj_where_given(source, target, points):
    """proj() on the points that are there, None kept for those that are not."""
    given = [p for p in points if p is not None]
    answers = proj(source, target, given) if given else []
    if answers is None:
        return None
    answers = iter(answers)
    return [next(answers) if p is not None else None for p in points]


class Geodetic:
    """The geographic system of a projected member, to hold its points to PROJ by."""

    def __init__(self, crs):
        self.crs = crs


def exact_start(source, start):
    """The system and points PROJ's answers start from: where PROJ's reverse of the source's projection is a
    series that falls short of the point (proj_listed.LISTED_REVERSE), the points of the source's geographic
    system that PROJ's forward takes onto the grid points, as the whole-dataset sweep holds a reverse to;
    else the source and its points themselves."""
    if source.geographic or not listed_reverse(source.crs):
        return source, start
    with proj_lock:
        return Geodetic(source.crs.geodetic_crs), [exact_reverse(source.crs, point) for point in start]


def method_refused(source, target, stderr):
    """Whether the pair is refused for a projection method the geodesy does not have, which it names."""
    with proj_lock:
        methods = [member.crs.coordinate_operation.method_name for member in (source, target)
                   if not member.geographic and member.crs.coordinate_operation is not None]
    return "Method" in stderr and any(method in REFUSED_METHODS for method in methods)


def within_its_area(source, target, point):
    """Whether the operation PROJ runs at the point is one whose area of use holds it: PROJ meets a projected
    source's point in the envelope of an area in the source's grid, and so runs a transformation beyond its
    area, where the tool refuses the point, as it does in every other form. The place is taken through WGS 84,
    near enough for an area of use."""
    transformer = pyproj.Transformer.from_crs(source.crs, target.crs, always_xy=True)
    transformer.transform(*point, errcheck=False)
    try:
        area = transformer.get_last_used_operation().area_of_use
    except pyproj.exceptions.ProjError:
        area = transformer.area_of_use
    longitude, latitude = pyproj.Transformer.from_crs(source.crs, 4326, always_xy=True).transform(*point)
    if area is None or not (math.isfinite(longitude) and math.isfinite(latitude)):
        return True
    east = area.east + 360.0 if area.east < area.west else area.east
    return area.south <= latitude <= area.north and any(
        area.west <= longitude + turn <= east for turn in (0.0, 360.0))


def converted_by_proj(source, target, start, got):
    """The first point we refuse where PROJ runs a transformation within its area of use, not its ballpark;
    None where there is none."""
    refused = [point for point, answer in zip(start, got) if answer is None]
    if not refused:
        return None
    with proj_lock:
        answers, ways = proj_ways(source.crs, target.crs, refused)
        return next((point for point, answer, way in zip(refused, answers, ways)
                     if answer is not None and way is not None and within_its_area(source, target, point)), None)


def draw(chance, members, count):
    """count pairs (source, target, points in the source) of systems whose areas of use overlap."""
    wgs84 = Member("geographic", 4326)
    pairs = []
    for _ in range(1000 * count):
        if len(pairs) == count:
            break
        a, b = chance.sample(members, 2)
        common = overlap(box(a.crs), box(b.crs))
        if common is None:
            continue
        west, south, east, north = common
        lon_lat = []
        for _ in range(POINTS):
            longitude = chance.uniform(west, east)
            lon_lat.append((longitude - 360.0 if longitude > 180.0 else longitude, chance.uniform(south, north)))
        points = [p for p in proj(wgs84, a, lon_lat) or [] if p is not None]
        if points:
            pairs.append((a, b, [(round(x, 9), round(y, 9)) for x, y in points]))
    if len(pairs) < count:
        sys.exit(f"only {len(pairs)} of {count} pairs of the drawn systems overlap: draw more pairs")
    return pairs


def check(runner, pair):
    """[(source, target, class, detail)] of a pair, both ways."""
    a, b, points = pair
    results = []
    for source, target, start in ((a, b, points), (b, a, None)):
        if start is None:
            carried = proj(a, b, points)
            if carried is None:
                results.append((source.code, target.code, "unanswered",
                                "PROJ has no transformation, nor points in the source to start from"))
                continue
            start = [p for p in carried if p is not None]
            if not start:
                continue
        if {source.code, target.code} & set(LISTED):
            expected = exempt_projection(runner, source, target, start)
        else:
            reference, reference_start = exact_start(source, start)
            expected = proj(reference, target, reference_start)
        got, status, stderr = runner.answers(["--epsg", dataset, "@" + source.path, "@" + target.path], start)
        if expected is None:
            answered = sum(g is not None for g in got)
            said = stderr.strip().splitlines()[0] if stderr.strip() else "nothing on standard error"
            results.append((source.code, target.code, "unanswered",
                            f"PROJ has no transformation; the tool answers {answered} of {len(start)} points, "
                            f"exit {status}, {said}"))
            continue
        got += [None] * (len(start) - len(got))
        kind, detail = classify_direction(start, got, expected, status, stderr, target.distance, 1.0,
                                          "tolerances")
        # Where PROJ's projection of a system is listed as wrong, PROJ's place of a point is not the tool's,
        # and neither is the area that holds it.
        if kind == "refused" and not method_refused(source, target, stderr) and not {source.code,
                                                                                       target.code} & set(LISTED):
            converted = converted_by_proj(source, target, start, got)
            listed = (source.code, target.code) in REFUSED_WHERE_PROJ_CONVERTS
            if converted is not None and not listed:
                kind, detail = "wrong", (f"{converted} refused, where PROJ converts with a transformation, not "
                                         f"its ballpark: {detail}")
            elif converted is None and listed:
                kind, detail = "wrong", "refused only where PROJ has no more than its ballpark now: its mark in " \
                                        "REFUSED_WHERE_PROJ_CONVERTS can go"
        results.append((source.code, target.code, kind, detail))
    return results


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--jobs-program", default="")
    parser.add_argument("--pairs", type=int, default=150)
    parser.add_argument("--seed", type=int, default=121)
    parser.add_argument("--report", action="store_true")
    args = parser.parse_args()
    chance = random.Random(args.seed)
    # Pairs are drawn from a sample of the dataset, not all of it: reading every system's text would take
    # longer than a short run's conversions. A few pairs still draw from enough systems that some overlap.
    codes = systems()
    pool = [Member(*system) for system in chance.sample(codes, min(len(codes), max(args.pairs * 4, 100)))]
    pairs = draw(chance, [m for m in pool if m.usable], args.pairs)
    runner = Runner(args.program, args.jobs_program, WORKERS, environment)
    counts = {}
    failures = []
    with ThreadPoolExecutor(WORKERS) as workers:
        for results in workers.map(lambda pair: check(runner, pair), pairs):
            for source, target, kind, detail in results:
                pending = PENDING.get((source, target))
                if pending and kind in ("equal", "refused"):
                    failures.append(f"EPSG:{source} to EPSG:{target} is {kind} now: its mark can go")
                elif pending and kind == "wrong":
                    kind = "pending"
                counts[kind] = counts.get(kind, 0) + 1
                if kind == "wrong":
                    failures.append(f"EPSG:{source} to EPSG:{target}: {detail}")
                if args.report:
                    print(f"EPSG:{source} to EPSG:{target}: {kind}{': ' + detail if detail else ''}")
    runner.close()
    failures += [f"vek_wkt_convert_jobs differs from vek_wkt_convert: {mismatch}" for mismatch in runner.mismatches]
    print(f"{len(pairs)} pairs drawn with seed {args.seed}, both ways: " +
          ", ".join(f"{counts.get(kind, 0)} {kind}" for kind in ("equal", "refused", "pending", "unanswered", "wrong")))
    for failure in failures:
        print("FAILED", failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
