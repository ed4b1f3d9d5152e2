#!/usr/bin/python3
"""Checks vek_dtm from outside: its DTM against scipy's, its drawings read back, and what it refuses.

usage: dtm_program_check.py VEK_DTM

Random soundings in UTM coordinates (seeded) go through the program: the heights it prints at positions
inside the survey equal scipy's Delaunay triangulation with linear interpolation in the triangle (the
offset of the survey's corner removed, as a user runs it), a position outside every triangle gets no
number, and a line that is no position is answered with its reason. The DXF drawing, read with ezdxf,
holds the soundings, contours whose every vertex lies on the DTM at the contour's level (a multiple of the
interval), and a profile whose every point is the DTM's height at its distance along the section; the DGN
drawing, read with GDAL, holds the same elements. Bad soundings are named by their line numbers and leave
no project; a project that exists is never touched; bad command lines end with 2.
"""
import math
import os
import random
import subprocess
import sys
import tempfile

import numpy
from scipy.spatial import Delaunay

program = sys.argv[1]
scratch = tempfile.TemporaryDirectory()
failures = []
checks = 0


def path(name, content=None):
    full = os.path.join(scratch.name, name)
    if content is not None:
        with open(full, "w", encoding="utf-8") as f:
            f.write(content)
    return full


def run(arguments, stdin=""):
    return subprocess.run([program] + arguments, input=stdin, capture_output=True, text=True)


def check(label, condition, detail=""):
    global checks
    checks += 1
    if not condition:
        failures.append(f"{label}: {detail}")


# A survey of 1,500 soundings over 400 x 300 m, a seabed with a slope and a hollow.
rng = random.Random(129)
east, north = 650000.0, 5780000.0
xy = [(rng.uniform(0, 400), rng.uniform(0, 300)) for _ in range(1500)]


def seabed(x, y):
    return -20.0 - 0.02 * x + 3.0 * math.exp(-((x - 200) ** 2 + (y - 150) ** 2) / 5000.0)


z = [round(seabed(x, y), 3) for x, y in xy]
lines = ["# x y z of a test survey", ""] + [f"{east + x:.3f} {north + y:.3f} {h:.3f}" for (x, y), h in zip(xy, z)]
soundings = path("bay.xyz", "\n".join(lines) + "\n")

points = numpy.array([(float(f"{east + x:.3f}") - east, float(f"{north + y:.3f}") - north) for x, y in xy])
heights = numpy.array(z)
triangulation = Delaunay(points)


def scipy_height(x, y):
    """scipy's height at a survey position (offset removed), None outside the hull."""
    p = numpy.array([[x - east, y - north]])
    simplex = int(triangulation.find_simplex(p)[0])
    if simplex < 0:
        return None
    transform = triangulation.transform[simplex]
    b = transform[:2].dot(p[0] - transform[2])
    weights = numpy.append(b, 1 - b.sum())
    return float(weights.dot(heights[triangulation.simplices[simplex]]))


# Heights: inside positions against scipy, one far outside, a line that is no position.
queries = [(east + rng.uniform(20, 380), north + rng.uniform(20, 280)) for _ in range(400)]
stdin = "".join(f"{x:.3f} {y:.3f}\n" for x, y in queries) + "\n" + f"{east - 500:.3f} {north:.3f}\n" + "12 abc\n"
project = path("bay.pro")
result = run(["--heights", soundings, project], stdin)
check("heights: exit 1 for the outside and bad lines", result.returncode == 1, f"{result.returncode} {result.stderr}")
answers = result.stdout.splitlines()
check("heights: one answer a position line", len(answers) == len(queries) + 2, f"{len(answers)} lines")
for (x, y), answer in zip(queries, answers):
    fields = answer.split()
    expected = scipy_height(float(f"{x:.3f}"), float(f"{y:.3f}"))
    if len(fields) != 3 or expected is None or abs(float(fields[2]) - expected) > 6e-5:
        check("heights: equal to scipy's", False, f"{answer!r}, scipy {expected}")
        break
else:
    check("heights: equal to scipy's", True)
check("heights: outside the DTM", len(answers) > len(queries) and answers[len(queries)].endswith(": outside the DTM"),
      answers[len(queries):])
check("heights: a line that is no position", answers[-1:] == ["12 abc: 'abc' is not a finite number"], answers[-1:])
check("heights: the project is written", os.path.isfile(project))

# Drawings: contours, profile and soundings read back.
interval = 0.5
section = (east + 10, north + 150, east + 390, north + 150)
dxf = path("bay.dxf")
result = run(["--contours", str(interval), "--profile", ",".join(f"{v:.3f}" for v in section), "--drawing", dxf,
              soundings, path("drawn.pro")])
check("drawing: exit 0", result.returncode == 0, f"{result.returncode} {result.stderr}")
check("drawing: nothing on standard error", result.stderr == "", result.stderr)
try:
    import ezdxf
except ImportError:
    ezdxf = None
if ezdxf and os.path.isfile(dxf):
    document = ezdxf.readfile(dxf)
    space = document.modelspace()
    by_layer = {}
    for entity in space:
        by_layer.setdefault(entity.dxf.layer.upper(), []).append(entity)
    check("drawing: every sounding", len([e for e in by_layer.get("SOUNDINGS", []) if e.dxftype() == "POINT"]) == 1500,
          {k: len(v) for k, v in by_layer.items()})

    def vertices(entity):
        if entity.dxftype() == "LWPOLYLINE":
            elevation = entity.dxf.elevation if entity.dxf.hasattr("elevation") else 0.0
            return [(p[0], p[1], elevation) for p in entity.get_points("xy")]
        if entity.dxftype() == "POLYLINE":
            return [tuple(v.dxf.location) for v in entity.vertices]
        if entity.dxftype() == "LINE":
            return [tuple(entity.dxf.start), tuple(entity.dxf.end)]
        return []

    contours = by_layer.get("CONT", [])
    check("contours: drawn", len(contours) > 10, f"{len(contours)} contours")
    levels, worst = set(), 0.0
    for contour in contours:
        for x, y, level in vertices(contour):
            levels.add(round(level, 6))
            expected = scipy_height(x, y)
            if expected is not None:
                worst = max(worst, abs(expected - level))
    check("contours: levels are multiples of the interval",
          levels and all(abs(level / interval - round(level / interval)) < 1e-9 for level in levels), sorted(levels)[:5])
    check("contours: every vertex on the DTM at its level", worst < 1e-6, f"{worst} m off")
    lowest, highest = min(z), max(z)
    check("contours: every level within the soundings' range",
          levels and min(levels) >= lowest and max(levels) <= highest, (min(levels or [0]), max(levels or [0])))
    profile = by_layer.get("PROFILE", [])
    check("profile: one line", len(profile) == 1, f"{len(profile)} lines")
    worst, reach = 0.0, 0.0
    for distance, height, _ in (vertices(profile[0]) if profile else []):
        x = section[0] + distance
        expected = scipy_height(x, section[1])
        reach = max(reach, distance)
        if expected is None:
            worst = math.inf
        else:
            worst = max(worst, abs(expected - height))
    check("profile: every point the DTM's height along the section", worst < 1e-6, f"{worst} m off")
    check("profile: runs the length of the section inside the survey", reach > 370, f"{reach} m")

dgn = path("bay.dgn")
result = run(["--contours", "1", "--drawing", dgn, soundings, path("dgn.pro")])
check("dgn: exit 0", result.returncode == 0, f"{result.returncode} {result.stderr}")
try:
    from osgeo import ogr
except ImportError:
    ogr = None
if ogr and os.path.isfile(dgn):
    source = ogr.Open(dgn)
    features = source.GetLayer(0).GetFeatureCount() if source else 0
    check("dgn: GDAL reads the soundings and contours", features > 1500, f"{features} elements")

# Refusals of the soundings and of the project.
bad = path("bad.xyz", "1 2 3\n4 5 6\n7 8\n# a comment\n9 10 nan\n11 12 13\n14,15,16\n17 18 19 20\n")
project = path("bad.pro")
result = run([bad, project])
check("bad lines: exit 1", result.returncode == 1, result.returncode)
for named in [f"{bad}:3: 2 fields where a sounding has three", f"{bad}:5: 'nan' is not a finite number",
              f"{bad}:8: 4 fields", "3 lines are no soundings: nothing written"]:
    check("bad lines: named", named in result.stderr, result.stderr)
check("bad lines: no project", not os.path.exists(project))

kept = path("kept.pro", "the user's project\n")
result = run([soundings, kept])
check("an existing project: exit 1", result.returncode == 1 and "exists" in result.stderr, result.stderr)
check("an existing project: untouched", open(kept, encoding="utf-8").read() == "the user's project\n")

for label, content in [("two soundings", "1 2 3\n4 5 6\n"), ("soundings on one line", "0 0 1\n1 1 2\n2 2 3\n3 3 4\n"),
                       ("soundings beyond the engine's range", "1e15 1e15 1\n1e15 1.00000000001e15 2\n"
                                                               "1.00000000001e15 1e15 3\n")]:
    result = run([path("few.xyz", content), path("few.pro")])
    check(f"{label}: exit 1 with a reason", result.returncode == 1 and result.stderr.count("\n") == 1, result.stderr)
    check(f"{label}: no project", not os.path.exists(path("few.pro")))

result = run([path("one bad.xyz", "1 2 3\n4 5 6\n7 8 x\n"), path("x.pro")])
check("one bad line: said in the singular", "1 line is no sounding: nothing written" in result.stderr, result.stderr)

# More levels than the engine draws: refused by name, the project written without contours.
result = run(["--contours", "1e-9", soundings, path("fine.pro")])
check("an interval too fine: exit 1 naming it", result.returncode == 1 and result.stderr.startswith(
    "vek_dtm: --contours 1e-9: more levels") and result.stderr.count("\n") == 1, result.stderr)
check("an interval too fine: the project written", os.path.exists(path("fine.pro")))

# Levels 1e-15 apart at -20 m: two of them differ by less than the height's last digit; refused by name
# before the count of levels from 0 ran past what a double counts, where it never ended.
try:
    result = subprocess.run([program, "--contours", "1e-15", path("three.xyz", "0 0 -20\n10 0 -20\n0 10 -20\n"),
                             path("three.pro")], capture_output=True, text=True, timeout=60)
    check("an interval finer than the heights: exit 1 naming it", result.returncode == 1 and result.stderr.startswith(
        "vek_dtm: --contours 1e-15: more levels than the engine draws") and result.stderr.count("\n") == 1,
        result.stderr)
except subprocess.TimeoutExpired:
    check("an interval finer than the heights: ends", False, "still running after 60 s")

result = run(["--heights", path("windows.xyz", "\ufeff0 0 1\r\n10 0 2\r\n0 10 3\r\n10 10 4\r\n"),
              path("windows.pro")], "5 5\n")
check("a byte order mark and CR LF: read", result.returncode == 0 and result.stdout == "5 5 2.5000\n",
      f"{result.returncode} {result.stdout!r} {result.stderr}")

# A sounding given twice at one position and a blunder far off: the DTM is made of the others, and said so.
result = run(["--heights", path("blunder.xyz", "0 0 1\n10 0 2\n0 10 3\n10 10 4\n10 10 9\n1e12 1e12 5\n"),
              path("blunder.pro")], "5 5\n")
check("left-out soundings: the DTM made of the others", result.returncode == 0 and result.stdout == "5 5 2.5000\n",
      f"{result.returncode} {result.stdout!r}")
check("left-out soundings: counted", "2 of 6 soundings are left out of the DTM" in result.stderr, result.stderr)

os.mkdir(path("a folder"))
refused = [
    ("no operands", [], "needs SOUNDINGS and PROJECT"),
    ("a project that is no .pro", [soundings, path("x.dxf")], "an engine project is a .pro file"),
    ("a zero interval", ["--contours", "0", soundings, path("x.pro")], "the interval is a positive number"),
    ("a NaN interval", ["--contours", "nan", soundings, path("x.pro")], "the interval is a positive number"),
    ("a section of three numbers", ["--profile", "1,2,3", soundings, path("x.pro")], "four numbers"),
    ("a section of one point", ["--profile", "1,2,1,2", soundings, path("x.pro")], "one point"),
    ("a drawing of another kind", ["--drawing", path("x.txt"), soundings, path("x.pro")], ".dxf or a .dgn"),
    ("an unknown option", ["--bogus", soundings, path("x.pro")], "unknown option --bogus"),
    ("a folder as the soundings", [path("a folder"), path("x.pro")], "Is a directory"),
    ("missing soundings", [path("missing.xyz"), path("x.pro")], "No such file or directory"),
]
for label, arguments, reason in refused:
    result = run(arguments)
    check(f"{label}: exit 2", result.returncode == 2, f"{result.returncode} {result.stderr}")
    check(f"{label}: the reason", reason in result.stderr, result.stderr)
    check(f"{label}: no project", not os.path.exists(path("x.pro")))

for failure in failures:
    print("FAILED", failure)
print(f"{checks - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
