#!/usr/bin/python3
"""Checks vek_dtm from outside: its DTM against scipy's, its drawings read back, and what it refuses.

usage: dtm_program_check.py VEK_DTM VEK_DUMP_DATABASE SOURCE_DIR

Random soundings in UTM coordinates (seeded) go through the program: the heights it prints at positions
inside the survey equal scipy's Delaunay triangulation with linear interpolation in the triangle (the
offset of the survey's corner removed, as a user runs it), a position outside every triangle gets no
number, and a line that is no position is answered with its reason. The DXF drawing, read with ezdxf,
holds the soundings, contours whose every vertex lies on the DTM at the contour's level (a multiple of the
interval), and a profile whose every point is the DTM's height at its distance along the section; the DGN
drawing, read with GDAL, holds the same elements, also with a profile of the project's own UTM survey.
Bad soundings are named by their line numbers and leave no project; a run that fails writes nothing; a
project that exists is opened and answers again from the DTM it keeps (linked again when it keeps none
that fits), written only when asked to change; the examples of the help run in sequence as written; bad
command lines end with 2.
"""
import math
import os
import random
import re
import subprocess
import sys
import tempfile

import numpy
from scipy.spatial import Delaunay

program, dump_database, source_dir = sys.argv[1:4]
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


def peak_memory(arguments):
    """The exit code and the largest resident size in MB of one run, its output thrown away."""
    child = subprocess.Popen([program] + arguments, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE)
    error = child.stderr.read()
    _, status, usage = os.wait4(child.pid, 0)
    child.stderr.close()
    child.returncode = os.waitstatus_to_exitcode(status)
    return child.returncode, usage.ru_maxrss / 1024.0, error.decode("utf-8", "replace")


def written_files():
    """The files of the scratch folder, by name."""
    return sorted(os.listdir(scratch.name))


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
check("drawing: standard error says what was written", result.stderr.startswith(
    f"vek_dtm: {path('drawn.pro')} written: a DTM of the 1500 soundings of {soundings} (") and
      result.stderr.endswith(f"; {dxf} written\n") and result.stderr.count("\n") == 1, result.stderr)
base = re.search(r"a profile of 1 line on layer PROFILE, its distance 0 and height 0 at (\S+) (\S+);", result.stderr)
check("drawing: the profile's base point named", base is not None, result.stderr)
base_x, base_y = (float(base[1]), float(base[2])) if base else (0.0, 0.0)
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
    profile_vertices = vertices(profile[0]) if profile else []
    check("profile: drawn below the survey", profile_vertices and max(v[1] for v in profile_vertices) < north,
          profile_vertices[:2])
    for x, y, _ in profile_vertices:
        distance, height = x - base_x, y - base_y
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
              f"{bad}:8: more than three fields", "3 lines are no soundings: nothing written"]:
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

# More levels than the engine draws: refused by name, and nothing written.
result = run(["--contours", "1e-9", soundings, path("fine.pro")])
check("an interval too fine: exit 1 naming it", result.returncode == 1 and result.stderr.startswith(
    "vek_dtm: --contours 1e-9: more levels") and result.stderr.endswith("\nvek_dtm: nothing written\n"),
      result.stderr)
check("an interval too fine: no project", not os.path.exists(path("fine.pro")))

# Levels 1e-15 apart at -20 m: two of them differ by less than the height's last digit; refused by name
# before the count of levels from 0 ran past what a double counts, where it never ended.
try:
    result = subprocess.run([program, "--contours", "1e-15", path("three.xyz", "0 0 -20\n10 0 -20\n0 10 -20\n"),
                             path("three.pro")], capture_output=True, text=True, timeout=60)
    check("an interval finer than the heights: exit 1 naming it", result.returncode == 1 and result.stderr.startswith(
        "vek_dtm: --contours 1e-15: more levels than the engine draws") and
        result.stderr.endswith("\nvek_dtm: nothing written\n"), result.stderr)
    check("an interval finer than the heights: no project", not os.path.exists(path("three.pro")))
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
check("left-out soundings: counted by cause", "blunder.xyz: 2 of 6 soundings are left out of the DTM: 1 at the "
      "position of an earlier sounding (the DTM keeps the first), 1 beyond the reach of any survey" in result.stderr,
      result.stderr)
check("left-out soundings: the blunder named", "blunder.xyz:6: lies far outside the other soundings" in result.stderr
      and result.stderr.count("far outside") == 1, result.stderr)

# The project's own survey in UTM coordinates (northings near 5,780 km) with a profile across it, drawn
# to DGN and read back with GDAL: the profile lies below the survey, each point the DTM's height at its
# distance along the section, within the file's resolution of 1 mm.
bay = os.path.join(source_dir, "tools", "tests", "data", "bay.xyz")
bay_soundings = numpy.loadtxt(bay)
bay_east, bay_north = 650000.0, 5780000.0
bay_triangulation = Delaunay(bay_soundings[:, :2] - (bay_east, bay_north))


def bay_height(x, y):
    p = numpy.array([[x - bay_east, y - bay_north]])
    simplex = int(bay_triangulation.find_simplex(p)[0])
    if simplex < 0:
        return None
    transform = bay_triangulation.transform[simplex]
    b = transform[:2].dot(p[0] - transform[2])
    return float(numpy.append(b, 1 - b.sum()).dot(bay_soundings[bay_triangulation.simplices[simplex], 2]))


bay_section = (650020.0, 5780150.0, 650380.0, 5780150.0)
bay_dgn = path("utm.dgn")
result = run(["--profile", ",".join(str(v) for v in bay_section), "--drawing", bay_dgn, bay, path("utm.pro")])
check("utm dgn profile: exit 0", result.returncode == 0, f"{result.returncode} {result.stderr}")
base = re.search(r"its distance 0 and height 0 at (\S+) (\S+);", result.stderr)
check("utm dgn profile: its base point named", base is not None, result.stderr)
if ogr and os.path.isfile(bay_dgn) and base:
    base_x, base_y = float(base[1]), float(base[2])
    # The layer is the data source's: the source is kept while the layer is read.
    bay_source = ogr.Open(bay_dgn)
    layer = bay_source.GetLayer(0)
    soundings_read, profile_points = 0, []
    for feature in layer:
        geometry = feature.GetGeometryRef()
        parts = [geometry.GetGeometryRef(k) for k in range(geometry.GetGeometryCount())] \
            if geometry and geometry.GetGeometryCount() else [geometry] if geometry else []
        points = [point for part in parts for point in part.GetPoints() or []]
        if len(points) > 2 or (len(points) == 2 and points[0][:2] != points[1][:2]):
            profile_points += points
        elif points:
            soundings_read += 1
    check("utm dgn profile: every sounding read back", soundings_read == len(bay_soundings), soundings_read)
    check("utm dgn profile: the profile read back", len(profile_points) > 10, len(profile_points))
    worst = 0.0
    for point in profile_points:
        expected = bay_height(bay_section[0] + point[0] - base_x, bay_section[1])
        worst = math.inf if expected is None else max(worst, abs(point[1] - base_y - expected))
    check("utm dgn profile: every point the DTM's height along the section", worst < 2e-3, f"{worst} m off")
    check("utm dgn profile: below the survey", max(p[1] for p in profile_points) < bay_soundings[:, 1].min(),
          max(p[1] for p in profile_points))

# A run that fails writes nothing, and a corrected rerun on the same names works. The refusal says so.
degrees = path("degrees.xyz", open(bay, encoding="utf-8").read() + "3.5 52.1 -20\n")
before = written_files()
failing = [
    ("a section that crosses no triangle", ["--profile", "0,0,1,1", bay]),
    ("a drawing in a missing folder", ["--drawing", path("no folder/bay.dxf"), bay]),
    ("an interval too fine", ["--contours", "1e-12", bay]),
    ("a DGN drawing beyond the format's span", ["--drawing", path("far.dgn"), degrees]),
]
for label, arguments in failing:
    result = run(arguments + [path("failed.pro")])
    check(f"{label}: exit 1", result.returncode == 1, f"{result.returncode} {result.stderr}")
    check(f"{label}: says nothing was written", result.stderr.endswith("nothing written\n") and
          "Status" not in result.stderr, result.stderr)
    check(f"{label}: nothing written", written_files() == before, set(written_files()) - set(before))
result = run(["--contours", "1", bay, path("failed.pro")])
check("the corrected rerun: written", result.returncode == 0 and os.path.isfile(path("failed.pro")),
      f"{result.returncode} {result.stderr}")
kept_bytes = open(path("failed.pro"), "rb").read()
for label, arguments in failing:
    result = run(arguments + [path("failed.pro")])
    check(f"{label} on an existing project: exit 1", result.returncode == 1, f"{result.returncode} {result.stderr}")
    check(f"{label} on an existing project: left as it was", open(path("failed.pro"), "rb").read() == kept_bytes
          and not os.path.exists(path("far.dgn")), result.stderr)
# Positions without a height fail the run after the project is written: standard error says it was.
result = run(["--heights", bay, path("answered.pro")], "650200 5780150\n0 0\n")
check("a position outside: exit 1 with the project written", result.returncode == 1 and
      os.path.isfile(path("answered.pro")) and f"{path('answered.pro')} written: " in result.stderr,
      f"{result.returncode} {result.stderr}")

# The examples of the help, run in sequence as written in a folder that sees the repository's data: the
# second answers from the project the first made and writes nothing.
examples = [line.strip()[2:] for line in run(["--help"]).stdout.splitlines() if line.strip().startswith("$ ")]
check("help: two examples", len(examples) == 2, examples)
folder = path("examples")
os.mkdir(folder)
os.symlink(os.path.join(source_dir, "tools"), os.path.join(folder, "tools"))
shell_path = os.path.dirname(os.path.abspath(program)) + os.pathsep + os.environ.get("PATH", "")
answers = []
for example in examples:
    answers.append(subprocess.run(["/bin/sh", "-c", example], cwd=folder, capture_output=True, text=True,
                                  env=dict(os.environ, PATH=shell_path)))
    if example is examples[0]:
        made = open(os.path.join(folder, "bay.pro"), "rb").read() if os.path.isfile(
            os.path.join(folder, "bay.pro")) else b""
check("help examples: both succeed", [a.returncode for a in answers] == [0, 0], [a.stderr for a in answers])
if len(answers) == 2:
    fields = answers[1].stdout.split()
    expected = bay_height(650200, 5780150)
    check("help examples: the second answers the DTM's height", len(fields) == 3 and expected is not None and
          abs(float(fields[2]) - expected) < 6e-5, f"{answers[1].stdout!r} scipy {expected}")
    check("help examples: the second opens the project and writes nothing",
          answers[1].stderr.endswith("nothing written\n") and
          open(os.path.join(folder, "bay.pro"), "rb").read() == made, answers[1].stderr)
    check("help examples: the second answers from the DTM the project keeps, without a link",
          ": its DTM read from the project answers;" in answers[1].stderr, answers[1].stderr)

# The DTM the project keeps: taken while the soundings are the same, also for new contours; a project
# without one (as written before projects kept them) or with damaged DTM bytes is linked again and answers
# the same; a cut file is refused as damaged.
saved = path("saved.pro")
position = "650200 5780150\n"
first = run(["--heights", bay, saved], position)
saved_bytes = open(saved, "rb").read()
check("a saved DTM: the first run links and saves it", first.returncode == 0 and b"VEKDTM\r\n" in saved_bytes and
      "written: a DTM of the 300 soundings" in first.stderr, first.stderr)
result = run(["--contours", "1", bay, saved])
check("a saved DTM: contours drawn from it", result.returncode == 0 and
      f"{saved} written: its DTM read from the project, " in result.stderr, result.stderr)
section = saved_bytes.find(b"VEKDTM\r\n")
variants = [
    ("a project without a DTM", saved_bytes[:section] + saved_bytes[-8:]),
    ("a project with a damaged DTM", saved_bytes[:-40] + bytes([saved_bytes[-40] ^ 1]) + saved_bytes[-39:]),
]
for label, content in variants:
    with open(saved, "wb") as f:
        f.write(content)
    result = run(["--heights", bay, saved], position)
    linked_again = "its DTM linked again (the project kept none that fits its soundings) answers; nothing written"
    check(f"{label}: linked again and answers as the first run", result.returncode == 0 and
          result.stdout == first.stdout and linked_again in result.stderr,
          f"{result.stdout!r} {first.stdout!r} {result.stderr}")
    check(f"{label}: left as it was", open(saved, "rb").read() == content)
with open(saved, "wb") as f:
    f.write(saved_bytes[:section + 20])
result = run(["--heights", bay, saved], position)
check("a project cut in its DTM: refused as damaged", result.returncode == 1 and result.stdout == "" and
      f"{saved}: cannot be opened: the file is damaged" in result.stderr, f"{result.stdout!r} {result.stderr}")

# The soundings changed: the project takes the new ones, relinks and drops the contours of the old.
changed = path("changed.xyz", open(bay, encoding="utf-8").read().replace("650047.65 5780150.75 -20.92",
                                                                         "650047.65 5780150.75 -40.92"))
result = run(["--heights", changed, path("failed.pro")], "650047.65 5780150.75\n")
check("changed soundings: answered from the new ones", result.returncode == 0 and
      result.stdout == "650047.65 5780150.75 -40.9200\n", f"{result.stdout!r} {result.stderr}")
check("changed soundings: replaced, the old contours removed",
      "its soundings replaced by the 300 soundings of" in result.stderr and
      "the contours and profile of the old soundings removed" in result.stderr, result.stderr)
result = run(["--heights", changed, path("failed.pro")], "650047.65 5780150.75\n")
check("changed soundings: the next run writes nothing and answers from the DTM linked before",
      result.returncode == 0 and result.stderr.endswith(": its DTM read from the project answers; nothing written\n")
      and result.stdout == "650047.65 5780150.75 -40.9200\n", result.stderr)
dump = subprocess.run([dump_database, path("failed.pro")], capture_output=True, text=True)
check("vek_dump_database on a project: names its kind", dump.returncode == 1 and "damaged" not in dump.stderr and
      "is a CAD/DTM engine project" in dump.stderr, dump.stderr)

# Comments where the README takes them, a byte order mark on standard input, and the singular.
result = run(["--heights", path("commented.xyz", "# survey\n0 0 1 # first\n10 0 2\n0 10 3  #\n10 10 4#x\n"),
              path("commented.pro")], "\ufeff# positions\n5 5 # middle\n\n#\n")
check("comments: taken after a sounding and on standard input", result.returncode == 0 and
      result.stdout == "5 5 2.5000\n", f"{result.returncode} {result.stdout!r} {result.stderr}")
result = run([path("one.xyz", "1 2 3\n"), path("one.pro")])
check("one sounding: said in the singular", "one.xyz: 1 sounding: a DTM needs three" in result.stderr, result.stderr)
result = run([path("21 bad.xyz", "x\n" * 21), path("bad21.pro")])
check("one more bad line than named: said in the singular", "21 bad.xyz: 1 more line refused\n" in result.stderr,
      result.stderr)
check("help: the contour refusal's exit 1 listed",
      "INTERVAL that gives more contour levels" in run(["--help"]).stdout)
path("a file", "")
result = run([bay, path("a file/x.pro")])
check("an unwritable project: exit 1 with the system's reason and no lock status", result.returncode == 1 and
      "Not a directory" in result.stderr and "Lock Status" not in result.stderr, result.stderr)

# A position in degrees among UTM soundings is named by its line and kept; the DTM reaches out to it.
result = run(["--heights", degrees, path("degrees.pro")], "650200 5780150\n")
check("a blunder in degrees: named by its line, kept", result.returncode == 0 and
      f"{degrees}:302: lies far outside the other soundings" in result.stderr and
      result.stderr.count("far outside") == 1 and "in the DTM as given" in result.stderr, result.stderr)
check("a blunder in degrees: nothing said left out", "left out" not in result.stderr, result.stderr)

# A line of many fields is refused at its fourth, without splitting the rest; a long field is quoted by its
# start.
long_line = path("long line.xyz", "1 2 3\n4 5 6\n7 8 9\n" + "1 " * 25_000_000 + "\n")
code, megabytes, error = peak_memory([long_line, path("long.pro")])
check("a line of 25 million fields: refused at the fourth", code == 1 and
      f"{long_line}:4: more than three fields" in error, error)
check("a line of 25 million fields: memory near the file's size", megabytes < 300, f"{megabytes:.0f} MB")
os.remove(long_line)
result = run([path("long field.xyz", "1 2 3\n4 5 6\n7 8 " + "9" * 1_000_000 + "x\n"), path("long.pro")])
check("a field of a million characters: quoted by its start",
      "'" + "9" * 40 + "...' (1000001 characters) is not a finite number" in result.stderr and
      len(result.stderr) < 500, result.stderr[:300])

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
