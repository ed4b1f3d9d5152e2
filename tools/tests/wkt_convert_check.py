#!/usr/bin/python3
"""Checks vek_wkt_convert against PROJ (Debian proj-bin 9.1: cct and cs2cs) on the same operations.

usage: wkt_convert_check.py VEK_WKT_CONVERT WKT_FOLDER

Each case converts the same points with our program and with PROJ and fails when a coordinate differs by
more than a millimetre (1e-8 degrees or 1 mm in metres), longitudes compared round the circle but never
beyond 180 degrees. A point that PROJ refuses must be refused by ours too, and the other way round.
Identical systems and the empty system must give back their input unchanged. Coordinates that are not
numbers or infinite are refused by every case, whatever the systems.
The cases with EPSG steps run over a dataset built from Debian's proj.db by the EPSG tests' builder.
"""
import math
import os
import subprocess
import sys
import tempfile

program, folder = sys.argv[1], sys.argv[2]

GRID_POINTS = [(431000.0, 5762000.0), (500000.0, 0.0), (699999.5, 7400000.0), (300000.25, 4000000.75)]
GEOGRAPHIC_POINTS = [(3.0, 52.0), (-8.5, 40.25), (25.0, 70.0), (0.001, 36.5)]
BRITISH_POINTS = [(-1.5, 52.5), (-4.25, 56.75), (0.5, 51.25)]

scratch = tempfile.TemporaryDirectory()
dataset = os.path.join(scratch.name, "EPSGGeodeticDataset.db")
subprocess.run(["/usr/bin/python3", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "epsg",
                                                 "tests", "make_epsg_dataset.py"), dataset], check=True)
EPSG = ("--epsg", dataset)
# Latitudes at, just inside and beyond the poles, the far side of the equator, and longitudes past 180
# degrees either way or given from 0 to 360, up to a turn; 600 degrees is beyond what PROJ takes. Far off
# the central meridian of zone 31 the grid must still agree, up to the edge of PROJ's domain, and beyond it
# be refused.
LIMIT_POINTS = [(3.0, 95.0), (3.0, -95.0), (3.0, 90.0), (3.0, -90.0), (3.0, 89.9999), (3.0, -89.9999),
                (3.0, 90.000001), (3.0, -10.0), (3.0, -0.0000001), (183.0, 50.0), (357.0, 50.0),
                (-200.0, 50.0), (-357.0, 50.0), (359.9999, -45.0), (600.0, 50.0), (-600.0, 50.0),
                (73.0, 10.0), (83.0, 0.0), (84.5, 1.0), (86.0, 0.0), (92.9, 0.0)]
ANTIMERIDIAN_POINTS = [(179.9999, 50.0), (-179.9999, 50.0), (180.0, 50.0), (-180.0, 50.0), (179.9999, -50.0),
                       (-179.9999, -50.0), (180.0, 0.0)]
# Helmert steps at the poles, across the antimeridian, and beyond them; a rotation to the Paris meridian
# takes the longitudes of a degree or two east of the antimeridian across it.
DATUM_POINTS = ANTIMERIDIAN_POINTS + [(-179.0, 50.0), (-178.5, -30.0), (10.0, 90.0), (10.0, -90.0),
                                      (10.0, 89.99999), (-170.0, -89.99999), (0.0, 95.0), (0.0, -95.0),
                                      (200.0, 50.0), (-200.0, -50.0)]
POLAR_POINTS = [(0.0, 90.0), (45.0, 85.0), (-135.0, 70.0), (179.9999, 85.0), (-179.9999, 85.0), (180.0, 80.0),
                (90.0, 60.0), (10.0, 95.0)]
UPS_GRID_POINTS = [(2000000.0, 2000000.0), (2000000.0, 1000000.0), (3000000.0, 3000000.0),
                   (1500000.0, 2500000.0), (2000000.5, 2000000.0)]
# Either side of the equator in a southern zone, and northings past both poles.
SOUTH_GRID_POINTS = [(500000.0, 10000000.0), (400000.0, 6000000.0), (600000.0, 10500000.0),
                     (500000.0, 1000000.0), (300000.0, 9999999.5), (500000.0, 10001965.7293)]
# Grid coordinates far outside any zone: some PROJ still converts, others it refuses.
FAR_GRID_POINTS = [(5000000.0, 5000000.0), (-3000000.0, 0.0), (500000.0, 20000000.0), (500000.0, -20000000.0),
                   (1e30, 0.0), (0.0, 1e30), (1e17, 1e17)]
NOT_FINITE = ["nan 50", "3 nan", "inf 50", "-inf 50", "3 inf", "nan nan", "-nan 1"]

WGS84 = "+proj=longlat +datum=WGS84"
ED50 = "+proj=longlat +ellps=intl +towgs84=-87,-98,-121"
ED50_UTM60 = "+proj=utm +zone=60 +ellps=intl +towgs84=-87,-98,-121"
AIRY = "+proj=longlat +ellps=airy +towgs84=375,-111,431"
NTF_PARIS = "+proj=longlat +ellps=clrk80ign +pm=2.33722917 +towgs84=-168,-60,320"
ED50_UTM31_7 = "+proj=utm +zone=31 +ellps=intl +towgs84=-89.5,-93.8,-123.1,0,0,-0.156,1.2"


def lines(points):
    return "".join(" ".join(repr(v) for v in p) + "\n" for p in points)


def ours_text(source, target, text, options=()):
    run = subprocess.run([program, *options, source, target], input=text, capture_output=True, text=True)
    if run.returncode not in (0, 1):
        sys.exit(f"{program} failed: {run.stderr}")
    return [row(line) for line in run.stdout.splitlines()]


def row(line):
    # A refused point is given by the status text in its place; "nan" reads as a number and fails the checks.
    try:
        return tuple(float(v) for v in line.split()[:2])
    except ValueError:
        return None


def ours(source, target, points, options=()):
    return ours_text(source, target, lines(points), options)


def proj(command, points):
    out = subprocess.run(command, input=lines(points), capture_output=True, text=True, check=True).stdout
    rows = []
    for line in out.splitlines():
        # cct gives a refused point as a comment and its reason in parentheses, cs2cs as stars.
        if line.strip().startswith("("):
            continue
        rows.append(None if line.startswith("#") or line.startswith("*") else
                    tuple(float(v) for v in line.split()[:2]))
    return rows


def cs2cs(source, target, points, decimals=12):
    return proj(["cs2cs", "-f", f"%.{decimals}f"] + source.split() + ["+to"] + target.split(), points)


def wkt(name):
    return "@" + folder + "/" + name + ".wkt"


def differences(got, expected, geographic):
    if not geographic:
        return [abs(a - b) for a, b in zip(got, expected)]
    # Longitudes round the circle but within a half turn of the prime meridian, as PROJ gives them, the
    # poles' too.
    if abs(got[0]) > 180.0 + 1e-9:
        return [math.inf]
    d = abs(got[0] - expected[0])
    return [min(d, abs(d - 360.0)), abs(got[1] - expected[1])]


# Label, source, target, points, PROJ's results, tolerance, whether the target is geographic.
cases = [
    ("UTM zone 31N to WGS 84 geographic", wkt("wgs84_utm31"), wkt("wgs84"), GRID_POINTS,
     proj(["cct", "-d", "12", "-I", "+proj=utm", "+zone=31", "+ellps=WGS84"],
          [p + (0.0, 0.0) for p in GRID_POINTS]), 1e-8, True),
    ("WGS 84 geographic to UTM zone 31N", wkt("wgs84"), wkt("wgs84_utm31"), GEOGRAPHIC_POINTS,
     proj(["cct", "-d", "6", "+proj=utm", "+zone=31", "+ellps=WGS84"],
          [p + (0.0, 0.0) for p in GEOGRAPHIC_POINTS]), 1e-3, False),
    ("identical systems", wkt("wgs84_utm31"), wkt("wgs84_utm31"), GRID_POINTS, GRID_POINTS, 0.0, False),
    ("the empty system", "", wkt("wgs84_utm31"), GRID_POINTS, GRID_POINTS, 0.0, False),
    ("TOWGS84 geographic to WGS 84", wkt("ed50_towgs84"), wkt("wgs84"), GEOGRAPHIC_POINTS,
     cs2cs(ED50, WGS84, GEOGRAPHIC_POINTS), 1e-8, True),
    ("seven-parameter TOWGS84 UTM to WGS 84 geographic", wkt("ed50_utm31_towgs84"), wkt("wgs84"), GRID_POINTS,
     cs2cs(ED50_UTM31_7, WGS84, GRID_POINTS), 1e-8, True),
    ("WGS 84 geographic to seven-parameter TOWGS84 UTM", wkt("wgs84"), wkt("ed50_utm31_towgs84"),
     GEOGRAPHIC_POINTS, cs2cs(WGS84, ED50_UTM31_7, GEOGRAPHIC_POINTS, 6), 1e-3, False),
    ("geographic limits to UTM zone 31N", wkt("wgs84"), wkt("wgs84_utm31"), LIMIT_POINTS,
     cs2cs(WGS84, "+proj=utm +zone=31 +datum=WGS84", LIMIT_POINTS, 6), 1e-3, False),
    ("geographic limits through a seven-parameter TOWGS84 to UTM", wkt("wgs84"), wkt("ed50_utm31_towgs84"),
     LIMIT_POINTS, cs2cs(WGS84, ED50_UTM31_7, LIMIT_POINTS, 6), 1e-3, False),
    ("the antimeridian to UTM zone 1N", wkt("wgs84"), wkt("wgs84_utm1"), ANTIMERIDIAN_POINTS,
     cs2cs(WGS84, "+proj=utm +zone=1 +datum=WGS84", ANTIMERIDIAN_POINTS, 6), 1e-3, False),
    ("the antimeridian to UTM zone 60N", wkt("wgs84"), wkt("wgs84_utm60"), ANTIMERIDIAN_POINTS,
     cs2cs(WGS84, "+proj=utm +zone=60 +datum=WGS84", ANTIMERIDIAN_POINTS, 6), 1e-3, False),
    ("UTM zone 1N across the antimeridian and the equator", wkt("wgs84_utm1"), wkt("wgs84"),
     [(200000.0, 5000000.0), (100000.0, -5000000.0), (166021.4431, 0.0), (833978.5569, -100.0)],
     cs2cs("+proj=utm +zone=1 +datum=WGS84", WGS84,
           [(200000.0, 5000000.0), (100000.0, -5000000.0), (166021.4431, 0.0), (833978.5569, -100.0)]),
     1e-8, True),
    ("TOWGS84 geographic to WGS 84 at the limits", wkt("ed50_towgs84"), wkt("wgs84"), DATUM_POINTS,
     cs2cs(ED50, WGS84, DATUM_POINTS), 1e-8, True),
    ("WGS 84 to TOWGS84 geographic at the limits", wkt("wgs84"), wkt("ed50_towgs84"), DATUM_POINTS,
     cs2cs(WGS84, ED50, DATUM_POINTS), 1e-8, True),
    ("WGS 84 to the Paris meridian at the limits", wkt("wgs84"), wkt("ntf_paris_towgs84"), DATUM_POINTS,
     cs2cs(WGS84, NTF_PARIS, DATUM_POINTS), 1e-8, True),
    ("the Paris meridian to WGS 84 at the limits", wkt("ntf_paris_towgs84"), wkt("wgs84"), DATUM_POINTS,
     cs2cs(NTF_PARIS, WGS84, DATUM_POINTS), 1e-8, True),
    ("the Paris meridian through the managers at the limits", wkt("ed50_towgs84"), wkt("ntf_paris_towgs84"),
     DATUM_POINTS, cs2cs(ED50, NTF_PARIS, DATUM_POINTS), 1e-8, True),
    ("two TOWGS84 systems through the managers at the limits", wkt("ed50_towgs84"), wkt("airy_towgs84"),
     DATUM_POINTS, cs2cs(ED50, AIRY, DATUM_POINTS), 1e-8, True),
    ("UTM zone 31N far outside its zone", wkt("wgs84_utm31"), wkt("wgs84"), FAR_GRID_POINTS,
     cs2cs("+proj=utm +zone=31 +datum=WGS84", WGS84, FAR_GRID_POINTS), 1e-8, True),
    ("UPS North far outside its zone", wkt("wgs84_ups_north"), wkt("wgs84"), FAR_GRID_POINTS,
     cs2cs("+proj=ups +datum=WGS84", WGS84, FAR_GRID_POINTS), 1e-8, True),
    ("TOWGS84 UTM zone 60N across the antimeridian", wkt("ed50_utm60_towgs84"), wkt("wgs84"),
     [(800000.0, 5000000.0), (900000.0, 5500000.0), (834000.0, -2000000.0)],
     cs2cs(ED50_UTM60, WGS84, [(800000.0, 5000000.0), (900000.0, 5500000.0), (834000.0, -2000000.0)]),
     1e-8, True),
    ("WGS 84 across the antimeridian to TOWGS84 UTM zone 60N", wkt("wgs84"), wkt("ed50_utm60_towgs84"),
     ANTIMERIDIAN_POINTS, cs2cs(WGS84, ED50_UTM60, ANTIMERIDIAN_POINTS, 6), 1e-3, False),
    ("WGS 84 geographic to UTM zone 33S", wkt("wgs84"), wkt("wgs84_utm33s"),
     [(15.0, -30.0), (15.0, 0.0), (15.0, 0.0001), (12.0, 10.0), (18.0, -80.0), (15.0, -90.0), (15.0, 90.0)],
     cs2cs(WGS84, "+proj=utm +zone=33 +south +datum=WGS84",
           [(15.0, -30.0), (15.0, 0.0), (15.0, 0.0001), (12.0, 10.0), (18.0, -80.0), (15.0, -90.0), (15.0, 90.0)],
           6), 1e-3, False),
    ("UTM zone 33S to WGS 84 geographic", wkt("wgs84_utm33s"), wkt("wgs84"), SOUTH_GRID_POINTS,
     cs2cs("+proj=utm +zone=33 +south +datum=WGS84", WGS84, SOUTH_GRID_POINTS), 1e-8, True),
    ("WGS 84 geographic to UPS North", wkt("wgs84"), wkt("wgs84_ups_north"), POLAR_POINTS,
     cs2cs(WGS84, "+proj=ups +datum=WGS84", POLAR_POINTS, 6), 1e-3, False),
    ("UPS North to WGS 84 geographic", wkt("wgs84_ups_north"), wkt("wgs84"), UPS_GRID_POINTS,
     cs2cs("+proj=ups +datum=WGS84", WGS84, UPS_GRID_POINTS), 1e-8, True),
    ("WGS 84 geographic to UPS South", wkt("wgs84"), wkt("wgs84_ups_south"),
     [(x, -y) for x, y in POLAR_POINTS],
     cs2cs(WGS84, "+proj=ups +south +datum=WGS84", [(x, -y) for x, y in POLAR_POINTS], 6), 1e-3, False),
    ("UPS South to WGS 84 geographic", wkt("wgs84_ups_south"), wkt("wgs84"), UPS_GRID_POINTS,
     cs2cs("+proj=ups +south +datum=WGS84", WGS84, UPS_GRID_POINTS), 1e-8, True),
    # The dataset's search finds ED50 to WGS 84 (1), EPSG 1133, for ED50's European area.
    ("ED50 to WGS 84 through the EPSG search", wkt("ed50"), wkt("wgs84"), GEOGRAPHIC_POINTS,
     cs2cs(ED50, WGS84, GEOGRAPHIC_POINTS), 1e-8, True, EPSG),
    # The default table gives OSGB36 the OSTN15 grid, EPSG 7709, which is not installed; OSGB36 to WGS 84
    # (6), EPSG 1314, stands in for it.
    ("OSGB36 to WGS 84 through the default table's transformation", wkt("osgb36"), wkt("wgs84"), BRITISH_POINTS,
     cs2cs("+proj=longlat +ellps=airy +towgs84=446.448,-125.157,542.06,0.15,0.247,0.842,-20.489", WGS84,
           BRITISH_POINTS), 1e-8, True, EPSG),
]

failed = 0
for label, source, target, points, expected, tolerance, geographic, *options in cases:
    got = ours(source, target, points, *options)
    if len(got) != len(expected):
        print(f"{label}: {len(got)} results for {len(expected)} points")
        failed += 1
        continue
    for p, g, e in zip(points, got, expected):
        if g is None or e is None:
            if g is not e:
                print(f"{label}: {p} gave {g}, PROJ {e}")
                failed += 1
        elif not all(map(math.isfinite, g)) or max(differences(g, e, geographic)) > tolerance:
            print(f"{label}: {p} gave {g}, PROJ {e}")
            failed += 1
    refused = ours_text(source, target, "".join(line + "\n" for line in NOT_FINITE), *options)
    if refused != [None] * len(NOT_FINITE):
        print(f"{label}: {NOT_FINITE} gave {refused}")
        failed += 1
    print(f"{label}: {len(points)} points checked")
# A line without two numbers, or with a height that is none, answers "Not a point" in its place and fails the
# run; a blank line holds no point.
bad_lines = subprocess.run([program, wkt("wgs84"), wkt("wgs84_utm31")], input="abc\n\n3 52\n3 52 x\n",
                           capture_output=True, text=True)
if (bad_lines.returncode != 1 or bad_lines.stdout.splitlines()[0::2] != ["Not a point"] * 2
        or len(bad_lines.stdout.splitlines()) != 3 or "abc: Not a point" not in bad_lines.stderr
        or "3 52 x: Not a point" not in bad_lines.stderr):
    print(f"a line without a point: exit {bad_lines.returncode}, {bad_lines.stdout!r}, {bad_lines.stderr!r}")
    failed += 1
sys.exit(1 if failed else 0)
