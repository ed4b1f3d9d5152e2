#!/usr/bin/python3
"""Checks vek_wkt_convert against PROJ (Debian proj-bin 9.1: cct and cs2cs) on the same operations.

usage: wkt_convert_check.py VEK_WKT_CONVERT WKT_FOLDER [--jobs-program VEK_WKT_CONVERT_JOBS]

Each case converts the same points with our program and with PROJ and fails when a coordinate differs by
more than a millimetre (1e-8 degrees or 1 mm in metres), longitudes compared round the circle but never
beyond 180 degrees. A point that PROJ refuses must be refused by ours too, and the other way round.
At the edge of PROJ's domain (longitudes beyond ten radians, grid points far outside any zone) whether PROJ
converts or refuses, and what it gives, changes between its releases: there the check holds ours to its own
answer (refused, or converted into a finite point inside the target's range that is not mirrored) and
compares the values only where this PROJ converts the point too.
Identical systems and the empty system must give back their input unchanged. Coordinates that are not
numbers or infinite are refused by every case, whatever the systems.
The cases with EPSG steps run over a dataset built from Debian's proj.db by the EPSG tests' builder.
With --jobs-program the cases' conversions are jobs of vek_wkt_convert_jobs, the program's own run inside a
process that stays; the first ones, and one in a hundred after them, run through the program too and must
answer alike. What the program itself answers on a bad line, a refused point or definition, heights and an
unknown shift is asked of the program.
"""
import math
import os
import sqlite3
import subprocess
import sys
import tempfile

from convert_runner import Runner

program, folder = sys.argv[1], sys.argv[2]
jobs_program = sys.argv[sys.argv.index("--jobs-program") + 1] if "--jobs-program" in sys.argv else ""
runner = Runner(program, jobs_program, 1)

GRID_POINTS = [(431000.0, 5762000.0), (500000.0, 0.0), (699999.5, 7400000.0), (300000.25, 4000000.75)]
GEOGRAPHIC_POINTS = [(3.0, 52.0), (-8.5, 40.25), (25.0, 70.0), (0.001, 36.5)]
BRITISH_POINTS = [(-1.5, 52.5), (-4.25, 56.75), (0.5, 51.25)]

scratch = tempfile.TemporaryDirectory()
dataset = os.path.join(scratch.name, "EPSGGeodeticDataset.db")
subprocess.run(["/usr/bin/python3", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "epsg",
                                                 "vek_make_epsg_dataset.py"), dataset], check=True)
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
NOT_FINITE = ["nan 50", "3 nan", "inf 50", "-inf 50", "3 inf", "nan nan", "-nan 1", "3 51 nan", "3 51 inf",
              "3 51 -inf"]

WGS84 = "+proj=longlat +datum=WGS84"
ED50 = "+proj=longlat +ellps=intl +towgs84=-87,-98,-121"
ED50_UTM60 = "+proj=utm +zone=60 +ellps=intl +towgs84=-87,-98,-121"
AIRY = "+proj=longlat +ellps=airy +towgs84=375,-111,431"
NTF_PARIS = "+proj=longlat +ellps=clrk80ign +pm=2.33722917 +towgs84=-168,-60,320"
ED50_UTM31_7 = "+proj=utm +zone=31 +ellps=intl +towgs84=-89.5,-93.8,-123.1,0,0,-0.156,1.2"


def lines(points):
    return "".join(" ".join(repr(v) for v in p) + "\n" for p in points)


def ours_text(source, target, text, options=()):
    stdout, code, stderr = runner.run([*options, source, target], text)
    if code not in (0, 1):
        sys.exit(f"{program} failed: {stderr}")
    return [row(line) for line in stdout.splitlines()]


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


def side(value, margin=0.0):
    # A value within the margin of zero, where a datum shift may move a point across, has either side.
    return 0 if abs(value) <= margin else (value > 0) - (value < 0)


def same_side(a, b):
    return a == 0 or b == 0 or a == b


def utm31_easting_northing(point, result):
    """A point of zone 31N lies east of the zone's middle when its longitude does, north of the equator
    when its latitude does, until it goes half a turn round or over a pole; a datum shift on the way
    moves it by less than a hundredth of a degree."""
    longitude = (point[0] - 3.0 + 180.0) % 360.0 - 180.0
    if abs(point[1]) > 90.0 or abs(longitude) >= 90.0:
        return True
    return (same_side(side(result[0] - 500000.0, 2000.0), side(longitude, 0.01))
            and same_side(side(result[1], 2000.0), side(point[1], 0.01)))


def geographic_in_range(result):
    return abs(result[0]) <= 180.0 and abs(result[1]) <= 90.0


def near_on_sphere(result, longitude, latitude):
    # Within a degree of the spherical answer: the ellipsoid moves points less than that, a mirror more.
    d = abs(result[0] - longitude) % 360.0
    return geographic_in_range(result) and min(d, 360.0 - d) < 1.0 and abs(result[1] - latitude) < 1.0


def utm31_inverse(point, result):
    """Near the answer of the Transverse Mercator on a sphere of the meridian's mean radius, which runs on
    over the poles; beyond a few turns of the earth only inside the range."""
    x = (point[0] - 500000.0) / (0.9996 * 6367449.146)
    y = point[1] / (0.9996 * 6367449.146)
    if abs(x) > 20.0 or abs(y) > 20.0:
        return geographic_in_range(result)
    latitude = math.degrees(math.asin(math.sin(y) / math.cosh(x)))
    return near_on_sphere(result, 3.0 + math.degrees(math.atan2(math.sinh(x), math.cos(y))), latitude)


def ups_north_inverse(point, result):
    """Near the answer of the polar stereographic projection on the sphere of the pole's radius of
    curvature, its longitude the bearing from the pole."""
    dx, dy = point[0] - 2000000.0, point[1] - 2000000.0
    colatitude = 2.0 * math.degrees(math.atan(math.hypot(dx, dy) / (2.0 * 0.994 * 6399593.6259)))
    return near_on_sphere(result, math.degrees(math.atan2(dx, -dy)), 90.0 - colatitude)


REFUSED = "refused"
# Per case, the points at the edge of PROJ's domain and what ours gives there whatever PROJ does: refused,
# or converted into a point the test accepts.
EDGE = {
    "geographic limits to UTM zone 31N": {
        (600.0, 50.0): REFUSED, (-600.0, 50.0): REFUSED, (183.0, 50.0): utm31_easting_northing,
        (83.0, 0.0): utm31_easting_northing, (84.5, 1.0): REFUSED, (86.0, 0.0): REFUSED, (92.9, 0.0): REFUSED},
    "geographic limits through a seven-parameter TOWGS84 to UTM": {
        (600.0, 50.0): REFUSED, (-600.0, 50.0): REFUSED, (183.0, 50.0): utm31_easting_northing,
        (83.0, 0.0): utm31_easting_northing, (84.5, 1.0): REFUSED, (86.0, 0.0): REFUSED, (92.9, 0.0): REFUSED},
    "UTM zone 31N far outside its zone": {**{p: utm31_inverse for p in FAR_GRID_POINTS},
                                          (1e30, 0.0): REFUSED, (0.0, 1e30): REFUSED, (1e17, 1e17): REFUSED},
    # A radius whose latitude rounds to the south pole lies at the map's infinity, off the map.
    "UPS North far outside its zone": {**{p: ups_north_inverse for p in FAR_GRID_POINTS},
                                       (1e30, 0.0): REFUSED, (0.0, 1e30): REFUSED},
}


class Alternatives:
    """PROJ's results of each of several transformations, for a case where proj.db's release decides
    which one ours takes."""

    def __init__(self, answers):
        self.answers = answers


def epsg_pipeline(code):
    # PROJ's pipeline of an EPSG transformation, in longitude, latitude order.
    text = subprocess.run(["projinfo", "-o", "PROJ", "-q", "-k", "operation", "--single-line", f"EPSG:{code}"],
                          capture_output=True, text=True, check=True).stdout
    return text.replace("+step +proj=axisswap +order=2,1", "").split()


def helmert_shifts(source, target, points):
    """PROJ's results of every three- or seven-parameter Helmert shift that the dataset built from this
    proj.db holds from the source to the target system: the search picks one of them, which one is the
    release's choice."""
    with sqlite3.connect(dataset) as db:
        codes = [code for (code,) in db.execute(
            "SELECT coord_op_code FROM epsg_coordoperation WHERE coord_op_type='transformation' AND "
            "source_crs_code=? AND target_crs_code=? AND coord_op_method_code IN (9603,9606,9607) "
            "ORDER BY coord_op_code", (source, target))]
    if not codes:
        sys.exit(f"the dataset holds no Helmert shift from EPSG:{source} to EPSG:{target}")
    return Alternatives([proj(["cct", "-d", "12"] + epsg_pipeline(code), [p + (0.0, 0.0) for p in points])
                         for code in codes])


def epsg_cs2cs(source, target, points):
    """cs2cs between two geographic EPSG systems, which takes latitude first, in longitude, latitude order."""
    answers = proj(["cs2cs", "-f", "%.12f", f"EPSG:{source}", f"EPSG:{target}"], [(p[1], p[0]) for p in points])
    return [None if a is None else (a[1], a[0]) for a in answers]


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
    # Each point takes the one of ED50's Helmert shifts to WGS 84 that cs2cs takes: the most accurate whose
    # area holds it, an offshore one not before an onshore one (the North Sea point takes the shift of west
    # central Europe, the Spanish one Spain's).
    ("ED50 to WGS 84 through the EPSG search", wkt("ed50"), wkt("wgs84"), GEOGRAPHIC_POINTS,
     epsg_cs2cs(4230, 4326, GEOGRAPHIC_POINTS), 1e-8, True, EPSG),
    # The dataset's OSTN15 grid transformation is not installed; asked to, the tool converts through one of
    # OSGB36's Helmert shifts to WGS 84 instead (with proj-data 9.1, OSGB36 to WGS 84 (6), EPSG 1314).
    ("OSGB36 to WGS 84 through a Helmert where the grid is not installed", wkt("osgb36"), wkt("wgs84"),
     BRITISH_POINTS, helmert_shifts(4277, 4326, BRITISH_POINTS), 1e-8, True, EPSG + ("--grid-fallback",)),
]


# Methods at the edges of their domains, on the WKT1 texts projinfo writes for the EPSG systems (proj-bin
# 9.1, committed so that the check does not hang on proj-data's release): a point a method has no answer
# for is refused, never given as a latitude beyond a pole or a coordinate without meaning.
NZMG = "+proj=nzmg +lat_0=-41 +lon_0=173 +x_0=2510000 +y_0=6023150 +ellps=intl"
POLYCONIC = "+proj=poly +lat_0=0 +lon_0=-54 +x_0=5000000 +y_0=10000000 +ellps=GRS80"
SOLDNER = "+proj=cass +lat_0=52.4186482777778 +lon_0=13.6272036666667 +x_0=40000 +y_0=10000 +ellps=bessel"
LAMBERT93 = "+proj=lcc +lat_0=46.5 +lon_0=3 +lat_1=49 +lat_2=44 +x_0=700000 +y_0=6600000 +ellps=GRS80"
LV95 = "+proj=somerc +lat_0=46.9524055555556 +lon_0=7.43958333333333 +k_0=1 +x_0=2600000 +y_0=1200000 +ellps=bessel"
SOLDNER_TOWGS84 = SOLDNER + " +towgs84=598.1,73.7,418.2,0.202,0.045,-2.455,6.7"
EDGE_CASES = [
    ("NZMG where its series reach no latitude", wkt("nzgd49_nzmg"), wkt("nzgd49"),
     [(0.0, 0.0), (2510000.0, 6023150.0), (2700000.0, 6500000.0), (1e30, 0.0)], NZMG, "+proj=longlat +ellps=intl",
     1e-8, True),
    ("polyconic where its iteration finds no latitude", wkt("sirgas2000_polyconic"), wkt("sirgas2000"),
     [(0.0, 0.0), (5000000.0, 10000000.0), (5500000.0, 9000000.0), (5000000.0, 4e7)], POLYCONIC,
     "+proj=longlat +ellps=GRS80", 1e-8, True),
    ("polyconic meridians half a turn away", wkt("sirgas2000"), wkt("sirgas2000_polyconic"),
     [(180.0, -14.335), (126.0, 20.0), (-150.0, -5.0), (36.0, 0.5), (-54.0, -14.335)], "+proj=longlat +ellps=GRS80",
     POLYCONIC, 1e-3, False),
    ("Cassini far beyond its meridian", wkt("dhdn_soldner_berlin"), wkt("dhdn"),
     [(1e30, 0.0), (40000.0, 10000.0), (25000.0, 31000.0), (0.0, 1e30)], SOLDNER, "+proj=longlat +ellps=bessel",
     1e-8, True),
    ("equidistant cylindrical northings beyond the poles", wkt("wgs84_equidistant_cylindrical"), wkt("wgs84"),
     [(0.0, -15000000.0), (0.0, 15000000.0), (1000000.0, 0.0), (-2e7, 0.0)],
     "+proj=eqc +lat_ts=0 +lat_0=0 +lon_0=0 +x_0=0 +y_0=0 +datum=WGS84", WGS84, 1e-8, True),
    ("Lambert conic at both poles", wkt("rgf93"), wkt("rgf93_lambert93"),
     [(0.26, -90.0), (3.0, 90.0), (3.0, 46.5), (-10.0, -60.0)], "+proj=longlat +ellps=GRS80", LAMBERT93, 1e-3, False),
    ("Mercator at both poles", wkt("wgs84"), wkt("wgs84_world_mercator"),
     [(0.0, 90.0), (0.0, -90.0), (10.0, 89.5), (-170.0, -85.0)], WGS84, "+proj=merc +lon_0=0 +k=1 +datum=WGS84",
     1e-3, False),
    ("Hotine variant B at the north pole", wkt("ch1903plus"), wkt("ch1903plus_lv95"),
     [(8.225, 46.95), (6.0, 45.5), (8.225, 90.0), (-100.0, 89.5)], "+proj=longlat +ellps=bessel", LV95, 1e-3, False),
    ("Soldner Berlin with its TOWGS84", wkt("wgs84"), wkt("dhdn_soldner_berlin_towgs84"),
     [(13.4, 52.5), (13.6272036666667, 52.4186482777778), (13.1, 52.7)], WGS84, SOLDNER_TOWGS84, 1e-3, False),
    ("Soldner Berlin with its TOWGS84 through the EPSG dataset", wkt("wgs84"), wkt("dhdn_soldner_berlin_towgs84"),
     [(13.4, 52.5), (13.6272036666667, 52.4186482777778), (13.1, 52.7)], WGS84, SOLDNER_TOWGS84, 1e-3, False,
     EPSG),
]
cases += [(label, source, target, points, cs2cs(proj_source, proj_target, points, 12 if geographic else 6),
           tolerance, geographic, *options)
          for label, source, target, points, proj_source, proj_target, tolerance, geographic, *options
          in EDGE_CASES]
# PROJ converts these, to latitudes beyond the poles or to northings of floating point's own tan(pi/2).
# (PROJ's eqc is the spherical form, EPSG 4087's the ellipsoidal one: they agree on the equator only.)
EDGE["equidistant cylindrical northings beyond the poles"] = {(0.0, -15000000.0): REFUSED,
                                                              (0.0, 15000000.0): REFUSED}


def polyconic_lands_on(point, answer):
    """Whether PROJ's forward of the answer lands on the grid point within a millimetre."""
    back = cs2cs("+proj=longlat +ellps=GRS80", POLYCONIC, [answer], 6)[0]
    return back is not None and max(abs(back[0] - point[0]), abs(back[1] - point[1])) <= 1e-3


# The grid origin lies far from the meridian, where PROJ's reverse iteration gives up; its one latitude is
# held by PROJ's own forward instead.
EDGE["polyconic where its iteration finds no latitude"] = {(5000000.0, 4e7): REFUSED, (0.0, 0.0): polyconic_lands_on}
EDGE["Mercator at both poles"] = {(0.0, 90.0): REFUSED, (0.0, -90.0): REFUSED}

def mismatches(label, points, got, expected, tolerance, geographic):
    if len(got) != len(expected):
        return [f"{label}: {len(got)} results for {len(expected)} points"]
    found = []
    edge = EDGE.get(label, {})
    for p, g, e in zip(points, got, expected):
        if p in edge:
            rule = edge[p]
            if rule is REFUSED:
                good = g is None
            else:
                good = (g is not None and all(map(math.isfinite, g)) and rule(p, g)
                        and (e is None or max(differences(g, e, geographic)) <= tolerance))
            if not good:
                found.append(f"{label}: {p} at the edge of PROJ's domain gave {g}, PROJ {e}")
        elif g is None or e is None:
            if g is not e:
                found.append(f"{label}: {p} gave {g}, PROJ {e}")
        elif not all(map(math.isfinite, g)) or max(differences(g, e, geographic)) > tolerance:
            found.append(f"{label}: {p} gave {g}, PROJ {e}")
    return found


failed = 0
for label, source, target, points, expected, tolerance, geographic, *options in cases:
    got = ours(source, target, points, *options)
    # Ours must agree at every point with one of PROJ's answers; most cases have only the one.
    answers = expected.answers if isinstance(expected, Alternatives) else [expected]
    found = [mismatches(label, points, got, answer, tolerance, geographic) for answer in answers]
    if all(found):
        for line in min(found, key=len):
            print(line)
        failed += 1
    refused = ours_text(source, target, "".join(line + "\n" for line in NOT_FINITE), *options)
    if refused != [None] * len(NOT_FINITE):
        print(f"{label}: {NOT_FINITE} gave {refused}")
        failed += 1
    print(f"{label}: {len(points)} points checked")
runner.close()
for mismatch in runner.mismatches:
    print(f"vek_wkt_convert_jobs differs from vek_wkt_convert: {mismatch}")
    failed += 1
# A line without two numbers, or with a height that is none, answers "Not a point" in its place and fails the
# run; a blank line holds no point.
bad_lines = subprocess.run([program, wkt("wgs84"), wkt("wgs84_utm31")], input="abc\n\n3 52\n3 52 x\n",
                           capture_output=True, text=True)
if (bad_lines.returncode != 1 or bad_lines.stdout.splitlines()[0::2] != ["Not a point"] * 2
        or len(bad_lines.stdout.splitlines()) != 3 or "abc: Not a point" not in bad_lines.stderr
        or "3 52 x: Not a point" not in bad_lines.stderr):
    print(f"a line without a point: exit {bad_lines.returncode}, {bad_lines.stdout!r}, {bad_lines.stderr!r}")
    failed += 1
# A refused point fails the run, and standard error names the point and its status.
pole = subprocess.run([program, wkt("rgf93"), wkt("rgf93_lambert93")], input="3 46.5\n0.26 -90\n",
                      capture_output=True, text=True)
if (pole.returncode != 1 or pole.stdout.splitlines()[1] != "Transformation Failed"
        or "0.26 -90: Transformation Failed" not in pole.stderr):
    print(f"a point at the pole a cone opens to: exit {pole.returncode}, {pole.stdout!r}, {pole.stderr!r}")
    failed += 1

# Beyond the oblique pole, 43 degrees south of Bern's parallel, the Swiss grid continues round its cylinder:
# the south pole lies half a turn along it and comes back as the pole. PROJ's somerc folds that half onto
# the near one by an arcsine, which gives the pole the easting of Bern (2600000), the grid position of
# 3.66 degrees north on Bern's meridian, and takes it back there.
south = subprocess.run([program, wkt("ch1903plus"), wkt("ch1903plus_lv95")], input="8.225 -90\n",
                       capture_output=True, text=True)
back = subprocess.run([program, wkt("ch1903plus_lv95"), wkt("ch1903plus")], input=south.stdout,
                      capture_output=True, text=True)
if south.returncode != 0 or back.returncode != 0 or abs(float(back.stdout.split()[1]) + 90.0) > 1e-9:
    print(f"the south pole through the Swiss grid: {south.stdout!r} back to {back.stdout!r}")
    failed += 1


def edited(name, old, new):
    with open(os.path.join(folder, name + ".wkt")) as text:
        original = text.read().strip()
    if old not in original:
        sys.exit(f"{name}.wkt holds no {old}")
    return original.replace(old, new)


# Definitions the system cannot honour are refused before any point, with a message that names what is
# wrong: a method it does not have (never another oblique projection in its place), parameters that are not
# finite or lie beyond what the method holds, an axis that is no length, a datum shift bigger than the earth.
UTM31 = "wgs84_utm31"
REFUSED_DEFINITIONS = [
    ("Laborde's method", wkt("tananarive_laborde"), "Laborde_Oblique_Mercator"),
    ("an infinite scale factor", edited(UTM31, '"scale_factor",0.9996', '"scale_factor",inf'), "scale_factor"),
    ("a false easting beyond floating point", edited(UTM31, '"false_easting",500000', '"false_easting",1e400'),
     "false_easting"),
    ("a negative semi-major axis", edited(UTM31, "6378137,", "-6378137,"), "Semi-major axis -6378137"),
    ("a latitude of origin beyond the pole", edited(UTM31, '"latitude_of_origin",0', '"latitude_of_origin",100'),
     "latitude_of_origin 100"),
    ("a translation bigger than the earth", edited("ed50_utm31_towgs84", "TOWGS84[-89.5", "TOWGS84[1e300"),
     "TOWGS84 value 1 1e300"),
]
for label, definition, named in REFUSED_DEFINITIONS:
    for options in ((), EPSG):
        run = subprocess.run([program, *options, definition, wkt("wgs84")], input="431000 5762000\n",
                             capture_output=True, text=True)
        if run.returncode != 1 or run.stdout or named not in run.stderr:
            print(f"{label}{' with the dataset' if options else ''}: exit {run.returncode}, {run.stdout!r}, "
                  f"{run.stderr!r}")
            failed += 1
# A compound system's geoid heights towards a system without heights: the height is written as given and
# standard error says what was not applied.
compound = subprocess.run([program, wkt("wgs84_egm96"), wkt("wgs84")], input="10.5 45.5 0\n",
                          capture_output=True, text=True)
if (compound.returncode != 0 or compound.stdout.split()[:2] != ["10.5000000000", "45.5000000000"]
        or "no height system" not in compound.stderr or "EGM96 height" not in compound.stderr):
    print(f"a compound system's heights: exit {compound.returncode}, {compound.stdout!r}, {compound.stderr!r}")
    failed += 1
# Two datums that no shift joins are converted as if they were one, which standard error says once, with
# the ways to give a shift (also where the transformer meets GRS 1980 and WGS 84 as one, for a reference frame
# it identifies); a pair with a shift of its own, or of one datum, says nothing.
for source, target, unknown in (("ntf", "rgf93", True), ("ed50", "wgs84", True), ("wgs84_utm31", "ed50", True),
                                ("itrf2014", "wgs84", True), ("wgs84", "itrf2014", True),
                                ("ed50_towgs84", "wgs84", False), ("wgs84", "ed50_towgs84", False),
                                ("wgs84", "wgs84_utm31", False), ("ed50", "ed50", False)):
    run = subprocess.run([program, wkt(source), wkt(target)], input="2.35 48.85\n4 50\n", capture_output=True,
                         text=True)
    notes = [line for line in run.stderr.splitlines() if "no transformation between the datums" in line]
    if run.returncode != 0 or len(notes) != (1 if unknown else 0) or (
            unknown and not all(word in notes[0] for word in ("--epsg", "TOWGS84"))):
        print(f"{source} to {target}, no known shift {unknown}: exit {run.returncode}, {run.stderr!r}")
        failed += 1
sys.exit(1 if failed else 0)
