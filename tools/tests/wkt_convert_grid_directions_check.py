#!/usr/bin/python3
"""Holds vek_wkt_convert's grid transformations to the installed PROJ (cs2cs, cct and projinfo, run live) in
both directions, as a round trip, and outside the grids.

usage: wkt_convert_grid_directions_check.py VEK_WKT_CONVERT [--jobs-program VEK_WKT_CONVERT_JOBS]

- Every pair below is converted both ways on 20 points inside its grid and area of use, and agrees with
  cs2cs to 1e-8 degrees or 1 mm; the tool's answer converted back returns the start. A grid made for one
  direction runs backwards for the other, under its own name or under the name of PROJ's grid package
  (rgf93_ntf.gsb is installed as ntf_r93.gsb, shifting the other way).
- A point outside the grid transformation's area of use is refused, naming it, though the grid reaches it.
- A point outside the grid's extent is refused, naming the grid and --grid-fallback; with --grid-fallback
  it is converted with the transformation without grid files that standard error names once (EPSG code,
  name, accuracy), as PROJ's cct gives that transformation.
  So does a point outside the grid of a route through a third system.
- With the grid missing, both ways alike: a point that the grid's transformation would serve is converted
  as PROJ does without the grid, naming the grid and the transformation that stands in; a point outside
  that transformation's area converts without a word. Where no other transformation stands in (St.
  Lawrence Island to NAD83), PROJ's ballpark does, as in PROJ, naming the grid files to install.
The systems are written by projinfo and the dataset built from Debian's proj.db by the EPSG tests' builder.
With --jobs-program each conversion is a job of vek_wkt_convert_jobs, the program's own run inside a process
that stays, with and without the grid folder by turns; the first ones, and one in a hundred after them, run
through the program too and must answer alike.
"""
import os
import random
import re
import subprocess
import sys
from collections import namedtuple

from convert_runner import Runner
from grid_scratch import dataset, empty_grids, environment, rows, scratch

program = sys.argv[1]
jobs_program = sys.argv[sys.argv.index("--jobs-program") + 1] if "--jobs-program" in sys.argv else ""
runner = Runner(program, jobs_program, 1, environment)
Done = namedtuple("Done", "stdout returncode stderr")


def crs_kind(code):
    text = subprocess.run(["projinfo", "-o", "WKT1_GDAL", "-q", f"EPSG:{code}"], capture_output=True, text=True,
                          check=True).stdout
    path = os.path.join(scratch.name, f"{code}.wkt")
    with open(path, "w") as file:
        file.write(text)
    return text.startswith("GEOGCS")


# Longitude and latitude boxes inside both the grid and the pair's area of use.
GERMANY = (6.5, 47.5, 14.5, 54.5)
SAXONY = (12.3, 50.3, 14.8, 51.5)
THURINGIA = (10.1, 50.3, 12.4, 51.5)
FRANCE = (-1.5, 43.5, 7.0, 50.5)
NEW_ZEALAND = (172.0, -41.0, 176.0, -37.0)
# DHDN and WGS 84 are left out: there cs2cs takes one of the Helmert shifts instead of BETA2007.gsb.
PAIRS = [(4258, 4314, GERMANY), (4167, 4272, NEW_ZEALAND), (4326, 4272, NEW_ZEALAND),
         (4326, 4745, SAXONY), (4326, 4746, THURINGIA), (4326, 5669, SAXONY), (9777, 4275, FRANCE),
         (9782, 4275, FRANCE), (4171, 4275, FRANCE), (4258, 4275, FRANCE), (4326, 4275, FRANCE)]
geographic = {}
for a, b, _ in PAIRS:
    for code in (a, b):
        if code not in geographic:
            geographic[code] = crs_kind(code)


def wkt(code):
    return "@" + os.path.join(scratch.name, f"{code}.wkt")


def run(options, source, target, points, grids=None):
    text = "".join(f"{x!r} {y!r}\n" for x, y in points)
    arguments = ["--epsg", dataset, *(["--grids", grids] if grids else []), *options, wkt(source), wkt(target)]
    return Done(*runner.run(arguments, text))


def proj(command, points, swap, environment=None):
    """PROJ's answer on the points given longitude (easting) first; swap for latitude-first systems."""
    text = "".join(f"{(y if swap[0] else x)!r} {(x if swap[0] else y)!r} 0 0\n" for x, y in points)
    out = subprocess.run(command, input=text, capture_output=True, text=True, check=True, env=environment).stdout
    result = []
    for line in out.splitlines():
        if not line.strip():
            continue
        values = line.split()
        try:
            u, v = float(values[0]), float(values[1])
        except ValueError:
            result.append(None)
            continue
        result.append((v, u) if swap[1] else (u, v))
    return result


def cs2cs(source, target, points):
    return proj(["cs2cs", "-f", "%.12f", f"EPSG:{source}", f"EPSG:{target}"], points,
                (geographic[source], geographic[target]))


def tolerance(code):
    return 1e-8 if geographic[code] else 1e-3


failures = []


def compare(label, got, expected, code):
    if len(got) != len(expected):
        failures.append(f"{label}: {len(got)} results for {len(expected)} points")
        return
    worst = 0.0
    for g, e in zip(got, expected):
        if g is None or e is None:
            failures.append(f"{label}: gave {g}, PROJ {e}")
            continue
        difference = max(abs(g[0] - e[0]), abs(g[1] - e[1]))
        worst = max(worst, difference)
        if difference > tolerance(code):
            failures.append(f"{label}: gave {g}, PROJ {e}")
    print(f"{label}: {len(got)} points, worst {worst:.3g}")


def held_to_named(label, source, target, points, fallback, code):
    """A --grid-fallback answer held to PROJ's run of the transformation the tool named, the way the pair asks
    (geographic systems on both sides)."""
    pipeline = subprocess.run(["projinfo", "-k", "operation", "-o", "PROJ", "-q", f"EPSG:{code}"],
                              capture_output=True, text=True, check=True).stdout.split()
    definition = subprocess.run(["projinfo", "-k", "operation", "-o", "WKT2:2019", "-q", f"EPSG:{code}"],
                                capture_output=True, text=True, check=True).stdout
    runs_backwards = f'ID["EPSG",{source}]' not in definition.split("TARGETCRS")[0]
    expected = proj(["cct", "-d", "12", *(["-I"] if runs_backwards else []), *pipeline], points, (True, True))
    compare(f"{label} with EPSG:{code}", rows(fallback.stdout), expected, target)


random.seed(111)
for a, b, (west, south, east, north) in PAIRS:
    area = [(round(random.uniform(west, east), 6), round(random.uniform(south, north), 6)) for _ in range(20)]
    for source, target in ((a, b), (b, a)):
        # The points inside the area, in the source's own coordinates.
        start = area if geographic[source] else proj(["cs2cs", "-f", "%.6f", "EPSG:4326", f"EPSG:{source}"],
                                                     area, (True, False))
        forward = run([], source, target, start)
        if forward.returncode != 0:
            failures.append(f"{source} to {target}: exit {forward.returncode}: {forward.stderr[:300]}")
            continue
        compare(f"{source} to {target}", rows(forward.stdout), cs2cs(source, target, start), target)
        back = run([], target, source, rows(forward.stdout))
        compare(f"{source} to {target} and back", rows(back.stdout), start, source)

# Outside the grid: DHDN and ETRS89 at 2 47, in France, both ways.
OUTSIDE = [(2.0, 47.0), (3.5, 45.0)]
for source, target in ((4314, 4258), (4258, 4314)):
    refused = run([], source, target, OUTSIDE)
    if (refused.returncode != 1 or rows(refused.stdout) != [None] * len(OUTSIDE)
            or "outside the grid" not in refused.stderr or "--grid-fallback" not in refused.stderr):
        failures.append(f"{source} to {target} outside the grid: exit {refused.returncode}, "
                        f"{refused.stdout!r}, {refused.stderr!r}")
    fallback = run(["--grid-fallback"], source, target, OUTSIDE)
    named = re.findall(r"converting with EPSG:(\d+) [^,\n]+, accuracy [0-9.]+ m instead", fallback.stderr)
    if fallback.returncode != 0 or len(named) != 1 or len(fallback.stderr.splitlines()) != 1:
        failures.append(f"{source} to {target} outside with --grid-fallback: exit {fallback.returncode}, "
                        f"{fallback.stderr!r}")
        continue
    held_to_named(f"{source} to {target} outside", source, target, OUTSIDE, fallback, named[0])

# Inside the grid file but outside its transformation's area of use (NTF to ETRS89 north of France, where
# ntf_r93.gsb still reaches): refused as a point outside every transformation's area, naming the grid
# transformation, both ways, not run through the grid where PROJ runs it no more (it takes its first
# transformation without grids there).
geographic[25832] = crs_kind(25832)
NORTH_OF_FRANCE = (5.0, 51.5)
for source, target, start in ((4275, 25832, NORTH_OF_FRANCE),
                              (25832, 4275, proj(["cs2cs", "-f", "%.6f", "EPSG:4258", "EPSG:25832"],
                                                 [NORTH_OF_FRANCE], (True, False))[0])):
    refused = run([], source, target, [start])
    if (refused.returncode != 1 or rows(refused.stdout) != [None]
            or "outside the area of use of EPSG:" not in refused.stderr):
        failures.append(f"{source} to {target} beyond the area, in the grid: exit {refused.returncode}, "
                        f"{refused.stdout!r}, {refused.stderr!r}")

# Outside the grid on a route through a third system: GDA94 / MGA zone 58 to NZGD49 north of New Zealand's
# grid goes through WGS 84, whose way back to NZGD49 by the grid does not reach the point. Refused, naming the
# route and --grid-fallback, as a grid between the two systems themselves; with --grid-fallback the route
# without grid files stands in, said once, and gives cs2cs's answer (PROJ takes it after the grid fails).
geographic[28358] = crs_kind(28358)
NORFOLK_WATERS = [(659706.67479409, 6236568.15354312), (660000.0, 6237000.0)]
refused = run([], 28358, 4272, NORFOLK_WATERS)
if (refused.returncode != 1 or rows(refused.stdout) != [None] * len(NORFOLK_WATERS)
        or refused.stderr.count("outside the grid of GDA94 to WGS 84 (1) + Inverse of NZGD49 to WGS 84 (3); "
                                "--grid-fallback") != len(NORFOLK_WATERS)):
    failures.append(f"28358 to 4272 outside the grid: exit {refused.returncode}, {refused.stdout!r}, "
                    f"{refused.stderr!r}")
fallback = run(["--grid-fallback"], 28358, 4272, NORFOLK_WATERS)
if fallback.returncode != 0 or fallback.stderr.count("converting with") != 1:
    failures.append(f"28358 to 4272 outside with --grid-fallback: exit {fallback.returncode}, {fallback.stderr!r}")
compare("28358 to 4272 outside with --grid-fallback", rows(fallback.stdout),
        cs2cs(28358, 4272, NORFOLK_WATERS), 4272)

# The grid missing: both ways alike. Where the transformation PROJ would take with the grid holds the point,
# the point takes what PROJ takes without the grid (cs2cs on a data folder that holds only proj.db), and
# standard error names the grid and the transformation that stands in. AGD66's own Helmert shifts serve
# Papua New Guinea, outside its national grid: converted both ways without a word.
no_grids_proj = os.path.join(scratch.name, "proj without grids")
os.mkdir(no_grids_proj)
os.symlink("/usr/share/proj/proj.db", os.path.join(no_grids_proj, "proj.db"))
PROJ_WITHOUT_GRIDS = dict(os.environ, PROJ_DATA=no_grids_proj, PROJ_LIB=no_grids_proj)
STAND_IN = re.compile(r"converting with (EPSG:\d+ [^,\n]+, accuracy [0-9.]+ m|[^\n]+ \+ [^\n]+) instead, as PROJ does")
for code in (4202, 4267, 4139, 4807, 4136, 4269):
    geographic[code] = crs_kind(code)
NONE_OF = re.compile(r"needs the grid (files?) ([^\n]+?), which (is|are) in none of: ")


def missing_said(stderr, files):
    """Whether every grid said to be missing is said in English, and the files given are said so once."""
    said = NONE_OF.findall(stderr)
    for noun, names, verb in said:
        several = re.fullmatch(r"(?:[^,]+, )*[^,]+ and [^,]+", names) is not None
        if (noun, verb) != (("files", "are") if several else ("file", "is")) or (not several and "," in names):
            return False
    return files is None or [names for _, names, _ in said].count(files) == 1
# (system, point in it, the other system, grid file named: None where the grid serves no point)
MISSING = [(4258, (7.0, 48.5), 4314, "BETA2007.gsb"), (4275, (7.0, 48.5), 4171, "ntf_r93.gsb"),
           (4202, (147.9, -31.4), 4326, "A66_National_13_09_01.gsb"), (4202, (145.3643, -9.1223), 4326, None),
           (4267, (-100.0, 40.0), 4326, "conus"), (4139, (-66.5, 18.2), 4326, "prvi")]
for system, point, partner, grid in MISSING:
    there = cs2cs(system, partner, [point])[0]
    for source, target, start in ((system, partner, point), (partner, system, there)):
        label = f"{source} to {target} at {start} without grids"
        expected = proj(["cs2cs", "-f", "%.12f", f"EPSG:{source}", f"EPSG:{target}"], [start],
                        (geographic[source], geographic[target]), PROJ_WITHOUT_GRIDS)
        converted = run([], source, target, [start], grids=empty_grids)
        said = (grid is None and not converted.stderr) or (
            grid is not None and grid in converted.stderr and missing_said(converted.stderr, None)
            and NONE_OF.search(converted.stderr) and len(STAND_IN.findall(converted.stderr)) == 1)
        if converted.returncode != 0 or not said:
            failures.append(f"{label}: exit {converted.returncode}, {converted.stdout!r}, {converted.stderr!r}")
        compare(label, rows(converted.stdout), expected, target)
# NTF (Paris) counts grads from Paris, cs2cs degrees from Paris. Without the grid PROJ goes through WGS 84 by
# EPSG's NTF (Paris) to WGS 84 (1), which changes the meridian on its way, and so does the tool, both ways,
# naming the grid and what stands in.
GRAD = 0.9
for source, target, point in ((4807, 4171, (0.0, 53.9)), (4171, 4807, (2.3, 48.5))):
    label = f"{source} to {target} at {point} without grids"
    start = (point[0] * GRAD, point[1] * GRAD) if source == 4807 else point
    expected = proj(["cs2cs", "-f", "%.12f", f"EPSG:{source}", f"EPSG:{target}"], [start], (True, True),
                    PROJ_WITHOUT_GRIDS)
    if target == 4807:
        expected = [(x / GRAD, y / GRAD) for x, y in expected]
    converted = run([], source, target, [point], grids=empty_grids)
    said = ("ntf_r93.gsb" in converted.stderr and missing_said(converted.stderr, None)
            and len(STAND_IN.findall(converted.stderr)) == 1)
    if converted.returncode != 0 or not said:
        failures.append(f"{label}: exit {converted.returncode}, {converted.stdout!r}, {converted.stderr!r}")
    compare(label, rows(converted.stdout), expected, target)

# St. Lawrence Island's only transformation to NAD83 needs two grid files: both named in one sentence, by
# the names they are looked for under, and PROJ's ballpark stands in, as PROJ takes it, both ways.
for source, target in ((4136, 4269), (4269, 4136)):
    label = f"{source} to {target} without grids"
    converted = run([], source, target, [(-170.0, 63.3)], grids=empty_grids)
    if (converted.returncode != 0 or not missing_said(converted.stderr, "stlrnc and stlrnc.los")
            or "PROJ's ballpark stands in for it" not in converted.stderr):
        failures.append(f"{label}: exit {converted.returncode}, {converted.stderr!r}")
    compare(label, rows(converted.stdout), proj(["cs2cs", "-f", "%.12f", f"EPSG:{source}", f"EPSG:{target}"],
                                                [(-170.0, 63.3)], (True, True), PROJ_WITHOUT_GRIDS), target)

runner.close()
failures += [f"vek_wkt_convert_jobs differs from vek_wkt_convert: {mismatch}" for mismatch in runner.mismatches]
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
