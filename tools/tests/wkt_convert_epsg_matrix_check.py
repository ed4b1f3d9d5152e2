#!/usr/bin/python3
"""Holds vek_wkt_convert --epsg to the installed PROJ over a matrix of EPSG transformations.

usage: wkt_convert_epsg_matrix_check.py VEK_WKT_CONVERT [--jobs-program VEK_WKT_CONVERT_JOBS] [--codes 1666,15929]

Each row of PAIRS names an EPSG transformation; its source and target systems are the pair converted, its
area of use holds the 20 points (seeded by the code), and PROJ's answer is taken live from the installed PROJ
(through pyproj, as cs2cs takes it) on the same EPSG codes, so nothing here depends on PROJ's patch level. The
systems' WKT texts are PROJ's (projinfo's). Every row is checked:
- forward: the tool from source to target on the points, within 1 mm of PROJ;
- reverse: the tool from target to source on PROJ's forward answers, within 1 mm of PROJ the same way;
- round trip: the tool's own forward answers taken back by the tool, within 1 mm of the points or of PROJ's
  own round trip;
- outside, for a grid: 5 points beyond the grid file's extent are refused both ways (no --grid-fallback);
- both ways: a grid file that the tool misses serves both directions, so a row refused one way for it is
  refused the other way too, every point, naming the grid.
A row may convert other systems of the same datums (a projected one, or a text with its own TOWGS84, which is
its way to WGS 84 and wins over the dataset's transformations).

A row's "pending" (and KNOWN, what the first run found) names the checks that fail, with the reason: where
PROJ and the tool differ on purpose, or a fault being mended elsewhere. They are reported, not counted; a mark
whose check passes fails the run, so that it goes. A MISSING_GRID mark holds only where the tool refuses
every point of that check naming the grid that this machine lacks, and drops itself where the grid is there.
--codes checks only the rows of the transformations named. With --jobs-program each run of the tool is a job
of vek_wkt_convert_jobs, the program's own run inside a process that stays; the first runs are made through
both, and must answer alike.

The dataset is built from Debian's proj.db by the EPSG tests' builder.
"""
import math
import os
import random
import sqlite3
import struct
import subprocess
import sys
import tempfile
import threading
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass, field

import pyproj
from pyproj.enums import WktVersion

from convert_runner import Runner

program = sys.argv[1]
jobs_program = sys.argv[sys.argv.index("--jobs-program") + 1] if "--jobs-program" in sys.argv else ""
only = {int(code) for code in sys.argv[sys.argv.index("--codes") + 1].split(",")} if "--codes" in sys.argv else None
PROJ_DATA = "/usr/share/proj"
TOLERANCE = 0.001
POINTS = 20
WORKERS = 2

CHOICE = "the tool ranks another of the pair's EPSG transformations first, or differs from PROJ's by more than 1 mm"
MISSING_GRID = ("the transformation the tool takes for the pair needs a grid that is not installed, and no other "
                "transformation stands in: the tool refuses both ways without --grid-fallback")


@dataclass
class Pair:
    code: int
    # The systems converted when not the transformation's own: EPSG codes, or "towgs84:N" for projinfo's
    # text of N with its TOWGS84.
    source: object = None
    target: object = None
    pending: dict = field(default_factory=dict)


# Rows by method; a new row needs only the transformation's code (and the systems where they differ).
PAIRS = {
    "Geocentric translations (9603)": [
        Pair(code) for code in (1080, 1098, 1126, 1152, 1164, 1188, 1509, 1533, 1597, 1857, 1871, 1952, 4461,
                                5025, 5038, 5267, 5501, 5881, 6701, 6911, 6951, 8436, 8891, 9262, 9347, 9772,
                                15484, 15709, 15752, 15790, 15802, 15878, 15901, 15925, 15974)
    ],
    "Position vector (9606)": [
        Pair(code) for code in (1074, 1239, 1303, 1314, 1514, 1616, 1626, 1632, 1641, 1645, 1653, 1661, 1754,
                                1784, 1799, 1802, 1905, 1910, 1931, 1954, 1957, 1964, 3905, 3964, 5022, 5260,
                                5386, 5492, 5494, 5496, 5888, 6941, 8828, 8830, 8832, 8834, 8842, 8844, 8848,
                                8850, 8852, 9142, 9361, 9788, 15743, 15868, 15876, 15900, 15920)
    ],
    "Coordinate frame (9607)": [
        Pair(code) for code in (1024, 1082, 1244, 1280, 1298, 1331, 1449, 1460, 1595, 1666, 1669, 1825, 1833,
                                1896, 1946, 1971, 1987, 1990, 3923, 3926, 3971, 4833, 5194, 5236, 5826, 6136,
                                6143, 7675, 7720, 7834, 8367, 8824, 9185, 9234, 9752, 9938, 15708, 15716, 15719,
                                15722, 15725, 15728, 15889, 15892, 15926, 15929, 15970, 15995)
    ] + [Pair(15929, source=4326, target=31370)],
    "Molodensky-Badekas (9636, 1063)": [
        Pair(code) for code in (1095, 1769, 1771, 4067, 4068, 4829, 5189, 5191, 5484, 7697, 8435, 8438, 15730,
                                6889, 7806)
    ],
    "Geographic offsets (9619)": [
        Pair(1447), Pair(1891), Pair(5241),
    ],
    # Paris's systems count in grads: it comes in through its projected system.
    "Longitude rotation (9601)": [
        Pair(code) for code in (1260, 1262, 1264, 1755, 1756, 1759, 1760, 1761, 1762, 1765, 1883, 1884, 1991,
                                3895, 3913, 5133, 5134, 5238)
    ] + [Pair(1763, source=27561, target=4275)],
    "NTv2 (9615)": [
        Pair(code) for code in (1568, 1670, 15948, 15954, 15955, 9890, 9891, 15958, 15959, 15960)
    ] + [
        Pair(15949),
        # The grid of NTF reached from a system on the Paris meridian, in grads.
        Pair(15958, source=27572, target=2154),
    ],
    "TOWGS84 of the text": [
        Pair(1777, source="towgs84:31467", target=4326),
        Pair(1777, source=4326, target="towgs84:31467"),
    ],
}

# What runs of the matrix found against PROJ 9.1, by transformation and systems: checks that fail for a reason
# named above, reported without failing the run until mended.
KNOWN = {}

scratch = tempfile.TemporaryDirectory()
dataset = os.path.join(scratch.name, "EPSGGeodeticDataset.db")
subprocess.run(["/usr/bin/python3", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "epsg",
                                                 "vek_make_epsg_dataset.py"), dataset], check=True)
database = sqlite3.connect(dataset, check_same_thread=False)
database_lock = threading.Lock()
environment = dict(os.environ, VEK_COMMON_DOCUMENTS=os.path.join(scratch.name, "documents"),
                   VEK_PROGRAM_FILES_COMMON=os.path.join(scratch.name, "program files"),
                   XDG_DATA_HOME=os.path.join(scratch.name, "data"))
environment.pop("VEK_GRID_FOLDER", None)


def query(sql, *values):
    with database_lock:
        return database.execute(sql, values).fetchall()


def operation(code):
    name, source, target, method, area = query(
        "SELECT coord_op_name,source_crs_code,target_crs_code,coord_op_method_code,area_of_use_code FROM "
        "epsg_coordoperation WHERE coord_op_code=?", code)[0]
    west, south, east, north = query("SELECT area_west_bound_lon,area_south_bound_lat,area_east_bound_lon,"
                                     "area_north_bound_lat FROM epsg_area WHERE area_code=?", area)[0]
    files = [row[0] for row in query("SELECT param_value_file_ref FROM epsg_coordoperationparamvalue WHERE "
                                     "coord_op_code=? AND param_value_file_ref<>''", code)]
    return name, source, target, method, (west, south, east, north), files


def geographic(system):
    code = int(str(system).split(":")[-1])
    return query("SELECT coord_ref_sys_kind FROM epsg_coordinatereferencesystem WHERE coord_ref_sys_code=?",
                 code)[0][0].startswith("geographic")


texts = {}
texts_lock = threading.Lock()


def wkt_file(system):
    """PROJ's WKT1 text of the system, in a file; "towgs84:N" with N's TOWGS84 to WGS 84, by projinfo."""
    with texts_lock:
        if system in texts:
            return texts[system]
    code = str(system).split(":")[-1]
    if str(system).startswith("towgs84:"):
        text = subprocess.run(["projinfo", "-o", "WKT1_GDAL", "-q", "--single-line", "--boundcrs-to-wgs84",
                               f"EPSG:{code}"], capture_output=True, text=True, check=True).stdout.strip()
    else:
        # projinfo's text without its start: each start reads PROJ's database again.
        text = pyproj.CRS.from_epsg(int(code)).to_wkt(WktVersion.WKT1_GDAL)
    path = os.path.join(scratch.name, str(system).replace(":", "_") + ".wkt")
    with open(path, "w") as f:
        f.write(text)
    with texts_lock:
        texts[system] = (path, text)
    return path, text


def grid_extent(files):
    """West, south, east, north in degrees over the top-level subgrids of the installed NTv2 files."""
    boxes = []
    for file in files:
        installed = [row[0] for row in query("SELECT installed_name FROM vek_grid_alternative WHERE grid_name=?",
                                             file)]
        for name in [file, *installed]:
            path = os.path.join(PROJ_DATA, name)
            if os.path.exists(path):
                break
        else:
            continue
        with open(path, "rb") as f:
            data = f.read()
        count = struct.unpack_from("<i", data, 40)[0]
        at = 11 * 16
        for _ in range(count):
            record = {data[at + 16 * k:at + 16 * k + 8].decode().strip(): data[at + 16 * k + 8:at + 16 * k + 16]
                      for k in range(11)}
            value = {key: struct.unpack("<d", raw)[0] for key, raw in record.items()
                     if key in ("S_LAT", "N_LAT", "E_LONG", "W_LONG", "LAT_INC", "LONG_INC")}
            nodes = struct.unpack("<i", record["GS_COUNT"][:4])[0]
            if record["PARENT"].decode().strip() == "NONE":
                # NTv2 counts longitudes positive westwards, in arc-seconds.
                boxes.append((-value["W_LONG"] / 3600, value["S_LAT"] / 3600, -value["E_LONG"] / 3600,
                              value["N_LAT"] / 3600))
            at += 11 * 16 + nodes * 16
    if not boxes:
        return None
    return (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes))


def inside_points(box, seed):
    west, south, east, north = box
    if east < west:
        east += 360.0
    margin_x, margin_y = (east - west) * 0.1, (north - south) * 0.1
    chance = random.Random(seed)
    points = []
    for _ in range(POINTS):
        x = chance.uniform(west + margin_x, east - margin_x)
        points.append((round(x - 360.0 if x > 180.0 else x, 7),
                       round(chance.uniform(south + margin_y, north - margin_y), 7)))
    return points


def outside_points(box):
    west, south, east, north = box
    middle_x, middle_y = (west + east) / 2, (south + north) / 2
    return [(west - 0.5, middle_y), (east + 0.5, middle_y), (middle_x, south - 0.5), (middle_x, north + 0.5),
            (east + 0.5, north + 0.5)]


def intersection(a, b):
    box = (max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3]))
    return box if box[0] < box[2] and box[1] < box[3] else a


def tool(source, target, points):
    """The tool's answer a point: (x, y, height), or None where it refused the point."""
    text = "".join(" ".join(repr(v) for v in point) + "\n" for point in points)
    stdout, _, stderr = runner.run(["--epsg", dataset, "@" + wkt_file(source)[0], "@" + wkt_file(target)[0]], text)
    answers = []
    for line in stdout.splitlines():
        try:
            answers.append(tuple(float(v) for v in line.split()[:3]))
        except ValueError:
            answers.append(None)
    return answers + [None] * (len(points) - len(answers)), stderr


def proj_system(system):
    return wkt_file(system)[1] if str(system).startswith("towgs84:") else f"EPSG:{system}"


def proj_answers(source, target, points):
    """PROJ's answer a point in the tool's order (longitude first), None where PROJ gives none: the operation
    cs2cs takes, in the systems' own axis order, without starting cs2cs for each, whose start reads PROJ's
    database again."""
    swap_in, swap_out = geographic(source), geographic(target)
    transformer = pyproj.Transformer.from_crs(proj_system(source), proj_system(target))
    answers = []
    for p in points:
        a, b = transformer.transform(*((p[1], p[0]) if swap_in else p), errcheck=False)
        answers.append(((b, a) if swap_out else (a, b)) if math.isfinite(a) and math.isfinite(b) else None)
    return answers


def parse_proj(line, swap):
    try:
        a, b = (float(v) for v in line.split()[:2])
    except ValueError:
        return None
    if not (math.isfinite(a) and math.isfinite(b)):
        return None
    return (b, a) if swap else (a, b)


def proj_choice(source, target, point):
    """The name of the operation cs2cs takes for the point, from PROJ's debug log."""
    swap_in = geographic(source)
    text = f"{point[1]!r} {point[0]!r}\n" if swap_in else f"{point[0]!r} {point[1]!r}\n"
    run = subprocess.run(["cs2cs", proj_system(source), proj_system(target)], input=text, capture_output=True,
                         text=True, env=dict(os.environ, PROJ_DEBUG="2"))
    used = [line.split("Using coordinate operation ", 1)[1] for line in run.stderr.splitlines()
            if "Using coordinate operation " in line]
    return used[-1] if used else "none named"


def tool_choice(source, target, point, answer):
    """The candidate operation between two geographic systems whose answer the tool's is nearest, by cct on
    each of PROJ's candidates; None for other systems."""
    if not (geographic(source) and geographic(target)) or answer is None:
        return None
    listing = subprocess.run(["projinfo", "-s", f"EPSG:{source}", "-t", f"EPSG:{target}", "--spatial-test",
                              "intersects", "--summary"], capture_output=True, text=True).stdout
    nearest = None
    for line in listing.splitlines():
        head = line.split(",", 1)[0]
        if ":" not in head or not head.split(":")[-1].isdigit():
            continue
        code = head.split(":")[-1]
        pipeline = subprocess.run(["projinfo", "-k", "operation", f"EPSG:{code}", "-o", "PROJ", "-q",
                                   "--single-line"], capture_output=True, text=True).stdout.split()
        if not pipeline:
            continue
        inverse = ["-I"] if head.startswith("INVERSE") else []
        run = subprocess.run(["cct", "-d", "12", *inverse, *pipeline], input=f"{point[1]!r} {point[0]!r} 0\n",
                             capture_output=True, text=True)
        reached = parse_proj(run.stdout, True)
        distance = metres(answer, reached, True)
        if nearest is None or distance < nearest[0]:
            nearest = (distance, f"{head} {line.split(',')[1].strip()}")
    return nearest


def metres(a, b, is_geographic):
    if a is None or b is None:
        return math.inf
    a, b = a[:2], b[:2]
    if not is_geographic:
        return math.hypot(a[0] - b[0], a[1] - b[1])
    dx = (a[0] - b[0] + 180.0) % 360.0 - 180.0
    return 6371000.0 * math.radians(math.hypot(dx * math.cos(math.radians(b[1])), a[1] - b[1]))


def check_row(method, pair):
    name, source, target, method_code, area, files = operation(pair.code)
    source, target = pair.source or source, pair.target or target
    pair.pending.update(KNOWN.get((pair.code, source, target), {}))
    label = f"{method}: EPSG:{pair.code} {name}, {source} to {target}"
    extent = grid_extent(files) if files else None
    if files and extent is None:
        return label, {"grid": f"no grid file of {files} is installed"}, 0, 0.0
    box = intersection(area, extent) if extent else area
    points = inside_points(box, pair.code)
    if not geographic(source):
        # Points of a projected system: those of its area, carried into it by PROJ.
        points = [(round(p[0], 4), round(p[1], 4)) for p in proj_answers(4326, source, points)]
    outside = outside_points(extent) if extent else []
    found = {}
    worst = 0.0
    checked = 0

    def compare(check, given, got, expected, is_geographic, alternative=None):
        nonlocal worst, checked
        bad = []
        for k, (point, g, e) in enumerate(zip(given, got, expected)):
            distance = metres(g, e, is_geographic)
            if alternative:
                distance = min(distance, metres(g, alternative[k], is_geographic))
            checked += 1
            if e is not None and distance <= TOLERANCE:
                worst = max(worst, distance)
            else:
                bad.append(f"{point} gave {g}, expected {e} ({distance:.4f} m)")
        if bad:
            found[check] = f"{len(bad)} of {len(given)} points: " + "; ".join(bad[:3])

    forward, forward_notes = tool(source, target, points + outside)
    reference = proj_answers(source, target, points)
    compare("forward", points, forward[:POINTS], reference, geographic(target))
    if "forward" in found and CHOICE in pair.pending.values():
        # Where the two differ, the row names the operation each takes at the first point that differs.
        k = next(k for k in range(POINTS) if metres(forward[k], reference[k], geographic(target)) > TOLERANCE)
        nearest = tool_choice(source, target, points[k], forward[k])
        taken = (f"the tool's answer is {nearest[0]:.4f} m from {nearest[1]}" if nearest else
                 "the tool's operation is not named for a projected system")
        found["forward"] += f"; at {points[k]} PROJ takes {proj_choice(source, target, points[k])}, {taken}"
    start = [e if e is not None else (0.0, 0.0) for e in reference]
    back_outside = outside if geographic(target) else []
    backward, backward_notes = tool(target, source,
                                    start + [f or (0.0, 0.0) for f in forward[:POINTS]] + back_outside)
    # A grid is missing only where this machine's grid package lacks it: where the tool names none, the row
    # must agree as any other.
    if "is in none of" not in forward_notes + backward_notes:
        pair.pending = {check: reason for check, reason in pair.pending.items() if reason != MISSING_GRID}
    reference_back = proj_answers(target, source, start)
    compare("reverse", start, backward[:POINTS], reference_back, geographic(source))
    # Two-dimensional systems keep the height given through the datum shift, in PROJ as here, which moves a
    # point that comes back by a millimetre or two, and PROJ reverses a Helmert only nearly: the point comes
    # back to where it started or to where PROJ's own round trip takes it.
    compare("round trip", points, backward[POINTS:2 * POINTS], points, geographic(source), reference_back)
    directions = {"forward": (forward[:POINTS], forward_notes), "reverse": (backward[:POINTS], backward_notes)}

    def refused_for_a_grid(check):
        if check == "round trip":
            # Its way out is the forward's answers: there is nothing to take back where either way is refused.
            return refused_for_a_grid("forward") or refused_for_a_grid("reverse")
        got, notes = directions[check]
        return all(g is None for g in got) and "is in none of" in notes

    for check, reason in pair.pending.items():
        if reason == MISSING_GRID and not refused_for_a_grid(check):
            found[f"{check} refused"] = "marked as refused for a missing grid, but not every point is refused naming it"
    if refused_for_a_grid("forward") != refused_for_a_grid("reverse"):
        found["both ways"] = (f"refused for a missing grid {'forward' if refused_for_a_grid('forward') else 'back'} "
                              f"only: {(forward_notes + backward_notes).strip()[:200]}")
    if outside:
        converted = [p for p, g in zip(outside + back_outside, forward[POINTS:] + backward[2 * POINTS:])
                     if g is not None]
        checked += len(outside) + len(back_outside)
        if converted:
            found["outside"] = f"{len(converted)} points beyond the grid converted: {converted[:3]}"
    return label, found, checked, worst


runner = Runner(program, jobs_program, WORKERS, environment)
rows = [(method, pair) for method, pairs in PAIRS.items() for pair in pairs if only is None or pair.code in only]
failures = []
pending_failures = []
total_points = 0
worst_all = 0.0
with ThreadPoolExecutor(WORKERS) as pool:
    for (method, pair), (label, found, checked, worst) in zip(rows, pool.map(lambda r: check_row(*r), rows)):
        total_points += checked
        worst_all = max(worst_all, worst)
        for check, detail in found.items():
            if check in pair.pending:
                pending_failures.append(f"{label}: {check} (pending: {pair.pending[check]}): {detail}")
            else:
                failures.append(f"{label}: {check}: {detail}")
        for check in pair.pending:
            if check not in found:
                failures.append(f"{label}: {check} passes now: its pending mark must go")
        print(f"{label}: {'; '.join(sorted(found)) or 'agrees'}")

runner.close()
failures += [f"vek_wkt_convert_jobs differs from vek_wkt_convert: {mismatch}" for mismatch in runner.mismatches]
methods = {method for method, _ in rows}
print(f"{len(rows)} pairs both ways over {len(methods)} methods, {total_points} points, worst difference inside "
      f"{worst_all * 1000:.4f} mm")
for line in pending_failures:
    print(line)
for failure in failures:
    print("FAILED", failure)
sys.exit(1 if failures else 0)
