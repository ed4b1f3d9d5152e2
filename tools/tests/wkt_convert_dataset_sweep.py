#!/usr/bin/python3
"""Sweeps the whole EPSG dataset through vek_wkt_convert against PROJ (pyproj, in this one process).

usage: wkt_convert_dataset_sweep.py VEK_WKT_CONVERT [--jobs-program VEK_WKT_CONVERT_JOBS] --half projected
                                    [--jobs N] [--codes 2218,22700]

With --jobs-program each system pair is a job of vek_wkt_convert_jobs, the program's own run inside a
process that stays (a process a pair spends most of its time starting); the first pairs are run through
both, and must answer alike.

projected: every projected system of PROJ's EPSG dataset, forward from its base geographic system and back,
the projection alone (the geographic part of the system's own WKT 1 text, so no datum step), at points over
the whole of its area of use: a grid of its bounding box, corners and edges included. Those on WGS 84 run
with the EPSG dataset (--epsg) too. Standard error must be empty both ways, the conversion being exact.

Each system ends in one class:
- equal: every point that PROJ converts we convert to within a millimetre on the grid and on the ground
  (1e-8 degrees), and we refuse none of them;
- refused: the system is refused before any point, with a reason that names the method or parameter, and its
  method is one this library does not have (REFUSED_METHODS);
- listed: a difference where PROJ is the one that is wrong, with the evidence (LISTED), each refusal still
  with its reason;
- wrong: anything else, among it a refusal without a reason or of a method that we do have.
The run fails when any system is wrong, or a listed difference is no longer there. The class counts are
printed. Systems for which PROJ writes no WKT 1 are written as WKT 1 here, with EPSG's method and parameter
names, as PROJ writes them for the methods that GDAL has no name for.
"""
import argparse
import collections
import concurrent.futures
import math
import re
import sys
import time
import warnings

from convert_runner import BARE, Runner, geographic_part
from proj_listed import LISTED, REFUSED_METHODS

try:
    import pyproj
    from pyproj.database import query_crs_info
    from pyproj.enums import PJType
except ImportError:
    # CTest counts the exit code 77 as skipped: scripts/install-deps installs python3-pyproj.
    print("pyproj is not installed: scripts/install-deps installs python3-pyproj")
    sys.exit(77)

# One PROJ context for the whole run: the dataset is read once, not once a system (a tenth of the time).
pyproj.set_use_global_context(True)
# pyproj warns of every system without a WKT 1 or PROJ string, which is what the sweep is looking at.
warnings.simplefilter("ignore")

# PROJ has no conversion of two methods but has the ones they are made of, which stand in for them:
# - the west-orientated Lambert (EPSG 9826), whose easting is the false easting less the 1SP Lambert's
#   easting offset (W = FE - r sin theta);
# - the polar stereographic variant C (EPSG 9830), variant B's with the false origin at the standard
#   parallel's crossing of the central meridian (N = NF -+ rho cos theta +- rho F).
WEST_ORIENTATED = "Lambert Conic Conformal (West Orientated)"
VARIANT_C = "Polar Stereographic (variant C)"


class StandIn:
    """PROJ's conversion on a PROJ string, its easting and northing moved as E' = ex * E + e0, N' = N + n0."""

    def __init__(self, crs, definition, ex, e0, n0):
        metre = crs.axis_info[0].unit_conversion_factor
        ellipsoid = crs.geodetic_crs.to_proj4().replace("+proj=longlat", "").replace("+type=crs", "")
        target = pyproj.CRS.from_proj4(f"{definition} +to_meter={metre!r} {ellipsoid}")
        self.transformer = pyproj.Transformer.from_crs(crs.geodetic_crs, target, always_xy=True)
        self.ex, self.e0, self.n0 = ex, e0, n0

    def forward(self, xs, ys):
        es, ns = self.transformer.transform(xs, ys)
        return [self.ex * e + self.e0 for e in es], [n + self.n0 for n in ns]

    def reverse(self, xs, ys):
        return self.transformer.transform([(x - self.e0) / self.ex for x in xs], [y - self.n0 for y in ys],
                                          direction="INVERSE")


class Direction:
    def __init__(self, transform):
        self.transform = transform


class EastNorth:
    """PROJ's conversion to and from a system whose axes point south or west, in the east and north of the
    WKT 1 text that PROJ writes for it without its axes (Gusterberg and St. Stephen, EPSG:8044 and 8045):
    the text is a system of eastings and northings, whose numbers are the axes' own with their signs turned."""

    def __init__(self, base, crs):
        self.transformer = pyproj.Transformer.from_crs(base, crs)
        self.latitude_first = base.axis_info[0].direction in ("north", "south")
        self.signs = [(1.0 if a.direction in ("east", "north") else -1.0, a.direction in ("east", "west"))
                      for a in crs.axis_info]

    def forward(self, lons, lats):
        ins = (lats, lons) if self.latitude_first else (lons, lats)
        outs = self.transformer.transform(*ins)
        turned = {across: [sign * v for v in values] for values, (sign, across) in zip(outs, self.signs)}
        return turned[True], turned[False]

    def reverse(self, easts, norths):
        ins = [[sign * v for v in (easts if across else norths)] for sign, across in self.signs]
        outs = self.transformer.transform(*ins, direction="INVERSE")
        return (outs[1], outs[0]) if self.latitude_first else outs


# Methods whose own numbers are westings or southings: their texts need no axes to say so.
ORIENTATED_METHODS = {"Transverse Mercator (South Orientated)", WEST_ORIENTATED}


def axes_left_out(wkt, crs):
    """Whether PROJ's WKT 1 text has no axes of its own for a system whose axes point south or west, on a
    method that gives eastings and northings."""
    directions = {a.direction for a in crs.axis_info}
    return ("AXIS[" not in wkt[wkt.index("PROJECTION["):] and crs.coordinate_operation.method_name not in
            ORIENTATED_METHODS and directions & {"south", "west"} and len(directions & {"east", "west"}) == 1 and
            len(directions & {"north", "south"}) == 1)


def stand_in_reference(crs, method):
    """Forward and back of a system whose method PROJ does not have, through the one that stands in."""
    values = {p.name: p for p in crs.coordinate_operation.params}
    metre = crs.axis_info[0].unit_conversion_factor

    def degrees(name):
        return values[name].value * values[name].unit_conversion_factor / (math.pi / 180.0)

    def length(name):
        return values[name].value * values[name].unit_conversion_factor / metre

    if method == WEST_ORIENTATED:
        latitude = degrees("Latitude of natural origin")
        stand_in = StandIn(crs, f"+proj=lcc +lat_1={latitude!r} +lat_0={latitude!r} "
                           f"+lon_0={degrees('Longitude of natural origin')!r} "
                           f"+k_0={values['Scale factor at natural origin'].value!r} +x_0=0 +y_0=0",
                           -1.0, length("False easting"), length("False northing"))
    else:
        parallel, meridian = degrees("Latitude of standard parallel"), degrees("Longitude of origin")
        definition = (f"+proj=stere +lat_0={math.copysign(90.0, parallel)!r} +lat_ts={parallel!r} "
                      f"+lon_0={meridian!r} +x_0=0 +y_0=0")
        _, (at_parallel,) = StandIn(crs, definition, 1.0, 0.0, 0.0).forward([meridian], [parallel])
        stand_in = StandIn(crs, definition, 1.0, length("Easting at false origin"),
                           length("Northing at false origin") - at_parallel)
    return Direction(stand_in.forward), Direction(stand_in.reverse)


METRE_TOLERANCE = 0.001
DEGREE_TOLERANCE = 1e-8
METRES_PER_DEGREE = 111320.0
# Points a side of the area of use's bounding box.
SIDE = 5


def quoted(text):
    return '"' + text.replace('"', '""') + '"'


def written_as_wkt1(crs):
    """A WKT 1 text of a projected system that PROJ writes none for, with EPSG's names."""
    base = crs.geodetic_crs.to_wkt("WKT1_GDAL", pretty=False)
    if not base:
        # A three-dimensional base system: its horizontal part.
        wkt2 = re.sub(r',AXIS\["ellipsoidal height[^\]]*\][^\]]*\]\]', "", crs.geodetic_crs.to_wkt())
        base = pyproj.CRS(wkt2.replace("CS[ellipsoidal,3]", "CS[ellipsoidal,2]")).to_wkt("WKT1_GDAL", pretty=False)
    angle = crs.geodetic_crs.axis_info[0].unit_conversion_factor
    length = crs.axis_info[0].unit_conversion_factor
    operation = crs.coordinate_operation
    parameters = []
    for p in operation.params:
        kind = p.unit_category
        factor = p.unit_conversion_factor / (angle if kind == "angular" else length if kind == "linear" else 1)
        parameters.append(f"PARAMETER[{quoted(p.name)},{p.value * factor!r}]")
    unit = crs.axis_info[0]
    return (f"PROJCS[{quoted(crs.name)},{base},PROJECTION[{quoted(operation.method_name)}],"
            + ",".join(parameters) + f",UNIT[{quoted(unit.unit_name)},{length!r}]]")


def area_points(area):
    west, south, east, north = area
    if east < west:
        east += 360.0
    points = []
    for i in range(SIDE):
        for j in range(SIDE):
            lon = west + (east - west) * i / (SIDE - 1)
            lat = south + (north - south) * j / (SIDE - 1)
            points.append((lon - 360.0 if lon > 180.0 else lon, lat))
    return points


def ground_gap(a, b):
    lon = abs((a[0] - b[0] + 180.0) % 360.0 - 180.0)
    return METRES_PER_DEGREE * math.hypot(a[1] - b[1], lon * math.cos(math.radians(b[1])))


def grid_gap(a, b):
    return math.hypot(a[0] - b[0], a[1] - b[1])


class ProjectedSystem:
    """One projected system: its texts, its points and PROJ's answers, made in the main thread."""

    def __init__(self, info):
        self.code = int(info.code)
        self.crs = pyproj.CRS.from_epsg(self.code)
        self.method = self.crs.coordinate_operation.method_name
        self.projected = self.crs.to_wkt("WKT1_GDAL", pretty=False) or written_as_wkt1(self.crs)
        self.geographic = geographic_part(self.projected)
        self.on_wgs84 = self.geographic.endswith('AUTHORITY["EPSG","4326"]]')
        base = self.crs.geodetic_crs
        # The units of the texts: the base system's angle (grads on Paris) and the grid's length unit.
        self.angle = base.axis_info[0].unit_conversion_factor / (math.pi / 180.0)
        meridian = base.prime_meridian
        meridian_degrees = meridian.longitude * meridian.unit_conversion_factor / (math.pi / 180.0)
        try:
            if self.method in (WEST_ORIENTATED, VARIANT_C):
                forward, back = stand_in_reference(self.crs, self.method)
            elif axes_left_out(self.projected, self.crs):
                east_north = EastNorth(base, self.crs)
                forward, back = Direction(east_north.forward), Direction(east_north.reverse)
            else:
                forward = pyproj.Transformer.from_crs(base, self.crs, always_xy=True)
                back = pyproj.Transformer.from_crs(self.crs, base, always_xy=True)
        except pyproj.exceptions.ProjError:
            # PROJ has no conversion for the method: it is one we must refuse.
            forward = back = None
        self.points = area_points(info.area_of_use[:4]) if info.area_of_use else []
        self.given = [((x - meridian_degrees) / self.angle, y / self.angle) for x, y in self.points]
        self.grid = self.proj(forward, self.given)
        self.back = self.proj(back, self.grid)

    @staticmethod
    def proj(transformer, points):
        """PROJ's answers, None where it has none (it gives infinity there)."""
        if transformer is None:
            return [None] * len(points)
        given = [p if p is not None else (math.inf, math.inf) for p in points]
        xs, ys = transformer.transform([p[0] for p in given], [p[1] for p in given])
        return [(x, y) if math.isfinite(x) and math.isfinite(y) else None for x, y in zip(xs, ys)]


def epsg_dataset():
    """The EPSG dataset that the sweep's systems on WGS 84 are run with, built on first need."""
    from grid_scratch import dataset
    return dataset


def check_projected(runner, system):
    """(class, detail) of one system."""
    label = f"EPSG:{system.code} {system.method}"
    # A system on WGS 84 is run with the dataset too, which writes the base system under its own names: still
    # the projection alone, and nothing to say.
    dataset = ["--epsg", epsg_dataset()] if system.on_wgs84 else []
    forward, code, stderr = runner.answers(dataset + [system.geographic, system.projected], system.given)
    if not forward and code != 0:
        first = stderr.splitlines()[0] if stderr else ""
        named = any(word in first for word in ("Method", "Parameter"))
        if named and system.method in REFUSED_METHODS:
            return "refused", f"{label}: {first}"
        return "wrong", f"{label}: refused: {first}"
    if len(forward) != len(system.given):
        return "wrong", f"{label}: {len(forward)} lines for {len(system.given)} points: {stderr}"
    grid_points = [g for g in system.grid if g is not None]
    if not grid_points:
        # No answer of ours goes unchecked: without one of PROJ's, the system is one to refuse.
        return "wrong", f"{label}: converted, but PROJ converts none of its points to hold ours to"
    forward_said = stderr
    back, code, stderr = runner.answers(dataset + [system.projected, system.geographic], grid_points)
    back_of = dict(zip(grid_points, back))
    # The conversion is exact: a line on standard error, a warning or a refusal, is never true of it.
    problems = [f"{way}: standard error says {said.strip()[:300]}" for way, said in
                (("forward", forward_said), ("back", stderr)) if said]
    for given, ours, expected, expected_back in zip(system.given, forward, system.grid, system.back):
        if expected is None:
            continue
        if ours is None:
            problems.append(f"{given} refused; PROJ gives {expected}")
        elif grid_gap(ours, expected) > METRE_TOLERANCE:
            problems.append(f"{given} gave {ours}; PROJ gives {expected}")
        ours_back = back_of.get(expected)
        if expected_back is None:
            continue
        # PROJ's reverse, or the point its forward came from: its series of the authalic latitude leave
        # the reverse of the equal-area methods 1.5 mm short of it at the far edge of Europe's map.
        gap = min(ground_gap([v * system.angle for v in ours_back], [v * system.angle for v in reference])
                  for reference in (expected_back, given)) if ours_back is not None else None
        if ours_back is None:
            problems.append(f"grid {expected} refused; PROJ gives {expected_back}")
        elif gap > METRES_PER_DEGREE * DEGREE_TOLERANCE:
            problems.append(f"grid {expected} gave {ours_back}; PROJ gives {expected_back}")
    if system.code in LISTED:
        # PROJ's numbers are the ones listed, not what we say: a refusal still gives its reason.
        bare = [line for said in (forward_said, stderr) for line in said.splitlines() if BARE.match(line)]
        if bare:
            return "wrong", f"{label}: listed as PROJ's error, and refuses without a reason: {bare[0]}"
        if not problems:
            return "wrong", f"{label}: listed as PROJ's error, but now equal: take it off the list"
        return "listed", f"{label}: {LISTED[system.code]}; first point: {problems[0]}"
    if problems:
        return "wrong", f"{label}: " + "; ".join(problems[:3])
    return "equal", label


def projected_half(runner, codes, jobs):
    infos = query_crs_info(auth_name="EPSG", pj_types=[PJType.PROJECTED_CRS], allow_deprecated=False)
    systems = [ProjectedSystem(info) for info in infos if not codes or int(info.code) in codes]
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        return list(pool.map(lambda system: check_projected(runner, system), systems))


HALVES = {"projected": projected_half}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--half", choices=sorted(HALVES), required=True)
    parser.add_argument("--jobs-program", default="")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--codes", default="")
    args = parser.parse_args()
    started = time.monotonic()
    codes = {int(c) for c in args.codes.split(",") if c}
    runner = Runner(args.program, args.jobs_program, args.jobs)
    try:
        results = HALVES[args.half](runner, codes, args.jobs)
    finally:
        runner.close()
    for mismatch in runner.mismatches:
        results.append(("wrong", f"vek_wkt_convert_jobs differs from vek_wkt_convert: {mismatch}"))
    counts = collections.Counter(kind for kind, _ in results)
    print(f"{args.half}: {len(results)} systems: " +
          ", ".join(f"{counts[k]} {k}" for k in ("equal", "refused", "listed", "wrong")) +
          f"; {time.monotonic() - started:.0f} s")
    for kind in ("refused", "listed", "wrong"):
        for found, detail in results:
            if found == kind:
                print(f"{kind}: {detail}")
    sys.exit(1 if counts["wrong"] else 0)


if __name__ == "__main__":
    main()
