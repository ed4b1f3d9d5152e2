#!/usr/bin/python3
"""Sweeps every geographic 2D system of the EPSG dataset to and from WGS 84 against PROJ.

usage: wkt_convert_geographic_sweep.py VEK_WKT_CONVERT [--jobs-program VEK_WKT_CONVERT_JOBS] [--report]
                                       [--codes 4805,4120]

Every EPSG geographic 2D system that is not deprecated (texts from Debian's proj.db through pyproj, the
dataset built from the same proj.db by the EPSG dataset builder) is converted by vek_wkt_convert --epsg to
WGS 84 and back, at points spread over its area of use at heights of -100 m to 8000 m, and by PROJ (pyproj, in this process) on the same
EPSG codes. Each direction of each system ends in one class:
- equal: every point within 1e-8 degrees of PROJ's answer, its height within 1.1 mm of PROJ's, and refused
  only where PROJ gives none;
- refused: exit 1, PROJ gives no answer or no more than its ballpark at each refused point, and standard
  error names the reason (a grid file, an area, a method, a datum), never a
  bare status text, and the system, the direction and the first reason are listed in REFUSALS (a new
  refusal fails until it is listed there, a listed one that converts or says another reason fails until its
  line is mended);
- listed: PROJ is the one that is wrong, with the evidence in DIFFERENCES;
- pending: a fault of the tool's found by the sweep and not mended yet, named in PENDING;
- wrong: anything else, which fails the run, as does a listed or pending mark that no longer differs.
Standard error is held to PROJ's way at the points too, in every class: where PROJ takes its ballpark at a
point that we convert, a line says that PROJ's ballpark is taken; where PROJ would take an operation there
whose grid file is not installed (one whose area holds the point where it takes its ballpark, one more
accurate than the one it takes), a line names the missing file and none says that no transformation is
known; where PROJ's operation is exact or a stated transformation, no line at all but one that names a
grid file that is truly not installed and what stands in for it.
--report prints every system's class; --codes sweeps only the systems named. With --jobs-program each
direction is a job of vek_wkt_convert_jobs, the program's own run inside a process that stays (a sanitized
process a direction spends most of its time starting); the first directions are run through both, and must
answer alike.
Beside the sweep, CASES holds points of other pairs (projected systems among them) where the route, the
area of use or the warning matters, each held to PROJ the same way.
"""
import math
import os
import re
import sys
import warnings
from concurrent.futures import ThreadPoolExecutor

import pyproj
from pyproj.enums import WktVersion
from pyproj.transformer import TransformerGroup

from convert_runner import POINT_LINE, Runner, classify_direction, reasons
from grid_scratch import dataset, environment, scratch
from proj_listed import exact_reverse, listed_reverse
from proj_ways import proj_ways
from sweep_systems import angular_unit, listed_refusals, points_of, write_text as write_into

# One PROJ context for the whole run: the dataset is read once, not once a system.
pyproj.set_use_global_context(True)

program = sys.argv[1]
report = "--report" in sys.argv[2:]
only = {int(code) for code in sys.argv[sys.argv.index("--codes") + 1].split(",")} if "--codes" in sys.argv else None
jobs_program = sys.argv[sys.argv.index("--jobs-program") + 1] if "--jobs-program" in sys.argv else ""
PROJ_DB = "/usr/share/proj/proj.db"
TOLERANCE = 1e-8
# The heights of each system's points, one a point of points_of: a datum shift through geocentric
# coordinates moves a position by centimetres a kilometre of ellipsoidal height, which PROJ takes into account.
HEIGHTS = (8000.0, -100.0, 0.0, 1000.0, 8000.0)
# A metre of height counts as a metre on the ground, which 1e-8 degrees is about.
METRES_PER_DEGREE = 111320.0
WGS84 = 4326
WORKERS = 2

# (system, "to" WGS 84 or "from" it): why PROJ's answer is not the one to hold the tool to.
DIFFERENCES = {}

# (system, direction): a difference from PROJ that is the tool's, not mended yet.
PENDING = {}

NO_SHIFT = "no transformation between the datums"
UNKNOWN_SHIFT = re.compile(r"no transformation between the datums .* is known")
BALLPARK_LINE = "PROJ's ballpark"
GRID_LINE = "needs the grid file"
STAND_IN_LINE = "instead, as PROJ does without the grid"
INSTALLED = {name for _, _, names in os.walk("/usr/share/proj") for name in names}
# The refused systems and directions with their first reason, a line each: code, direction, name, reason.
REFUSALS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wkt_convert_geographic_refusals.tsv")
OUTSIDE = "outside the area of use of every transformation"
# (source, target): why a case is refused where PROJ runs a transformation, not its ballpark: PROJ meets a
# projected source's point in the envelope of an area in the source's grid, and runs a transformation at a
# point beyond its area of use, where nothing says how far off it is.
BEYOND_AREA = {
    (5665, 4818): "PROJ runs a route whose legs' areas only touch along Czechia's south edge, south of it",
    (27563, 4265): "PROJ runs NTF to WGS 84 and Monte Mario to WGS 84 (4) in France, beyond Italy's area",
    (26960, 6345): "PROJ runs EPSG:8971 at a Florida North point north of its Gulf of Mexico area",
}
# (source, target, point in the source's units, what standard error must say or None, whether it is refused)
CASES = [
    # Longitude-rotated systems: EPSG's concatenated operations, chosen at each point (Vienna's is not the
    # one of the south), and where EPSG has none the rotation and the newest transformation of the
    # Greenwich system, not the one it superseded.
    (4805, 4326, (33.240177634207, 42.049798568044), None, False),
    (4805, 4326, (34.04, 48.2), None, False),
    (4818, 4326, (32.1, 50.0), None, False),
    (4801, 4326, (0.785416667, 46.815), None, False),
    # Kertau (RSO) through Kertau 1968 (EPSG 15896 and 1158), from its projected system.
    (3168, 4326, (400000.0, 300000.0), None, False),
    # A point exactly on the edge of a transformation's area of use is inside it, as PROJ has it: the
    # Aleutians' south-west corner (whose area across the antimeridian is NAD27's) and Tunisia's ED50 edge.
    (4267, 4326, (172.42, 51.3), "converting with EPSG:1250 NAD27 to WGS 84 (22)", False),
    (4230, 4326, (11.015, 34.88), None, False),
    # Where an installed grid converts (BETA2007) and PROJ would take a more accurate one whose grid is
    # missing, the missing file is named, and what stands in.
    (4314, 4258, (9.0, 50.6), "needs the grid file HeTa2010.gsb", False),
    # Two projected systems name the missing grid their geographic systems name, both ways.
    (5537, 5880, (760505.86, 7648638.60), "needs the grid file CA61_003.gsb", False),
    (5880, 5537, (5571821.1038095597, 7639832.9344315846), "needs the grid file CA61_003.gsb", False),
    # A polyconic system takes the transformation its geographic system takes at the same place, both ways.
    (29101, 4326, (5653466.0946, 8243010.1603), None, False),
    (4326, 29101, (-47.9, -15.8), None, False),
    # Between two datums that are not WGS 84, each with its own transformation to it: PROJ's ballpark where
    # the areas of those two do not meet (Jamaica, Martinique and Grand Cayman are outside NAD83's), said
    # on standard error; and where no route's area holds the point, a refusal that names the routes.
    (4242, 4269, (-77.3, 18.1), NO_SHIFT, False),
    (4269, 4242, (-77.3, 18.1), NO_SHIFT, False),
    (4625, 4269, (-61.0, 14.6), NO_SHIFT, False),
    (4723, 4269, (-81.3, 19.3), NO_SHIFT, False),
    (7683, 4269, (100.0, 60.0), "datums (GSK-2011 to WGS 84 (1) + Inverse of NAD83 to WGS 84", True),
    # Tokyo 1892's only transformation is Korea's: a point in Japan is refused, naming it.
    (5132, 4326, (139.7, 35.7), OUTSIDE, True),
    # ... and it ends PROJ's search all the same for a UTM zone of Japan that its area does not meet: PROJ's
    # ballpark, said, not a route through Tokyo, both ways.
    (5132, 32653, (136.430026202, 37.174549006), "of both systems (Tokyo 1892 to WGS 84 (1))", False),
    (32653, 5132, (626950.2597815844, 4115193.336751918), "of both systems (Tokyo 1892 to WGS 84 (1))", False),
    # Between datums on one ellipsoid and different prime meridians PROJ's ballpark only changes the prime
    # meridian, which PROJ states exact (0 m): it takes that before a route of a stated accuracy, said on
    # standard error (S-JTSK (Ferro) through WGS 84 to HD1909, both ways), but not where a route covers the
    # whole area and PROJ leaves its ballpark out (Lisbon (Lisbon) to ED50).
    (4818, 3819, (36.6666666667, 48.0), "gives way to PROJ's ballpark", False),
    (3819, 4818, (19.0, 48.0), "gives way to PROJ's ballpark", False),
    (4803, 4230, (1.2580880679581006, 39.55340933880788), None, False),
    # EPSG's way between two datums that holds at one epoch alone (a time-specific transformation), which
    # PROJ does not run either, named, not said to be no known shift nor kept silently. Where it is exact
    # over the whole area PROJ has nothing else, and every point is refused: between the datums themselves
    # (NAD83(CSRS)v6 and NAD83(2011) in Oregon), and through a third (IGS14 through ITRF2014 to NAD83(2011)),
    # both ways. Elsewhere PROJ's ballpark, which PROJ takes before it (UTM zone 9N to NAD83(CSRS)v6).
    (8316, 8252, (77169.19296227278, 144639.06375956823), "EPSG:9129 NAD83(CSRS)v6 to NAD83(2011) (1)", True),
    (8252, 8316, (-123.5, 45.8), "EPSG:9129 NAD83(CSRS)v6 to NAD83(2011) (1)", True),
    (9019, 6318, (-90.0, 40.0), "holds at one epoch alone", True),
    (6318, 9019, (-90.0, 40.0), "holds at one epoch alone", True),
    (32609, 8252, (500000.0, 6774482.818146346), "EPSG:9129 NAD83(CSRS)v6 to NAD83(2011) (1)", False),
    # No shift known, with the dataset given: PROJ's ballpark, and standard error says so.
    (2062, 4258, (500000.0, 4000000.0), NO_SHIFT, False),
    (2066, 4326, (150000.0, 150000.0), NO_SHIFT, False),
    (5472, 4326, (150000.0, 150000.0), NO_SHIFT, False),
    (2099, 4326, (150000.0, 150000.0), NO_SHIFT, False),
    # A datum on WGS 84's ellipsoid that the dataset joins to it by nothing: the point is kept, and said so.
    (7136, 4326, (35.0, 31.5), NO_SHIFT, False),
    # Transformations EPSG defines between the datums' geocentric systems, run between the geographic ones;
    # a time-dependent one at its reference epoch, as PROJ runs it for points without an epoch (ITRF2008 to
    # NAD83(2011) at 1997.0), also on both steps of a route through a third frame (ITRF2014 to GDA2020).
    (8999, 6318, (-90.0, 44.0), None, False),
    (6318, 8999, (-90.0, 44.0), None, False),
    (8999, 7844, (120.0, -30.0), None, False),
    # A realization of a datum ensemble is run as its ensemble: ETRF89 through ETRS89's transformations to
    # ED50, and ITRF90 through WGS 84 (Transit)'s.
    (9059, 4230, (-3.7, 40.4), None, False),
    (4326, 8990, (10.0, 50.0), None, False),
    # NAD83(HARN)'s own transformations to WGS 84, not refused for a grid of NAD83 to NAD83(HARN) that no
    # route of the pair takes.
    (3079, 4326, (580018.0739655839, 383668.9131813366), None, False),
    (4326, 3079, (-85.0, 44.0), None, False),
    # AGD66 in Papua New Guinea: outside the national grid's area, its own Helmert shifts both ways.
    (4202, 4326, (145.3643, -9.1223), None, False),
    (4326, 4202, (145.36536, -9.12082), None, False),
    # Of routes through a third system otherwise equal, the one with a step that shifts nothing (GDA2020 to
    # WGS 84 (2)), as PROJ's pipeline is the shorter, both ways.
    (4326, 9309, (135.0, -30.0), None, False),
    (9309, 4326, (135.0, -30.0), None, False),
    # A route through WGS 84 whose area is the offshore one of its leg NAD27 to WGS 84 (81) never displaces
    # the onshore route found before it, more accurate or not, both ways.
    (2801, 32065, (1032224.7055, 144144.1401), None, False),
    (32065, 2801, (2274654.587972279, 10820503.999526057), None, False),
    # So does one whose other leg's area crosses the antimeridian (NAD83(2011) to WGS 84 (1), out to the
    # Aleutians): the overlap keeps the offshore area of NAD27 to WGS 84 (80), whichever way the route runs.
    (6318, 4267, (-81.61452934, 26.29955588), None, False),
    (4267, 6318, (-81.6146837348, 26.2991964664), None, False),
    # A transformation whose area only touches the systems' area is kept, as PROJ's intersection test keeps
    # it: NAD27 to WGS 84 (7) of Alaska's mainland, whose south edge is the Aleutians' north edge, holds
    # points south of it in the envelope of its area in Alaska zone 10's grid, and is more accurate than (21).
    (26740, 32403, (5359974.442001649, 1370771.496406839), None, False),
    # A route through a third system whose legs' areas only touch (Pulkovo 1942(83) to WGS 84 (3) and S-JTSK
    # to WGS 84 (5) share Czechia's south edge) is not run at a point just south of that edge, which no
    # area holds, though the envelope of the edge in the Gauss-Kruger grid holds it (BEYOND_AREA).
    (5665, 4818, (3607250.896346958, 5383982.849964638), OUTSIDE, True),
    # Areas that only touch along a meridian do not meet, as in PROJ: ED50 to WGS 84 (5) and (31), Egypt's
    # Western Desert east to 30 degrees, serve no point of WGS 72BE / UTM zone 36N, which begins there; a point
    # of the Desert is outside every route that is left, both ways.
    (23035, 32436, (794533.33418671, 3160122.594711208), OUTSIDE, True),
    (32436, 23035, (207373.68363023078, 3160029.3282669387), OUTSIDE, True),
    # The reverse of the equal-area map of the US National Atlas returns the point, where PROJ's series for the
    # latitude leaves it 1.4e-8 degree south in southern Texas (PROJ's difference, LISTED_REVERSE).
    (9311, 4267, (253890.888422, -2106171.358976), None, False),
    # A step of a route through a third system may run a grid: NZGD49 through nzgd2kgrid0005.gsb to WGS 84,
    # then to WGS 72BE, which is more accurate than NZGD49's Helmert shifts to WGS 84, both ways.
    (27259, 4324, (499987.79553614225, 5487055.964963542), None, False),
    (4324, 27259, (170.99977388888888, -40.765011054198084), None, False),
    # A leg of a route through a third system may be an EPSG concatenated operation, not the ballpark:
    # VN-2000 through WGS 84 to Lao 1993 by Lao 1993 to WGS 84 (1) (through Lao 1997), and Indian 1975
    # through WGS 84 to Kertau (RSO) by Kertau (RSO) to WGS 84 (1) (through Kertau 1968), both ways.
    (9212, 4677, (571662.9378490953, 1722113.058328068), None, False),
    (4677, 9212, (106.92004023128688, 15.569998031654098), None, False),
    (24047, 3168, (699682.273393831, 682537.0303852126), None, False),
    (3168, 24047, (312962.74654151796, 683383.9221642353), None, False),
    # ... and one that changes the prime meridian on its way, where the system has no rotation to the other
    # end itself: Segara (Jakarta) through Segara and WGS 84 to PZ-90, Batavia (Jakarta) through WGS 84 to
    # DGN95 and GDA94, S-JTSK/05 (Ferro) to Pulkovo 1942(83), NTF (Paris) to OSGB36 and Monte Mario, both ways.
    (5329, 4740, (4712251.417, 1295301.678), None, False),
    (4740, 5329, (117.3197593221, 3.5837016707), None, False),
    (23880, 5330, (264604.504, 9948402.945), None, False),
    (5330, 23880, (4442043.296, 848621.434), None, False),
    (5330, 6736, (2305692.522632299, -81136.069423528), None, False),
    (6736, 5330, (789953.3172341937, 9019129.828109702), None, False),
    (5229, 5674, (30.60792013, 50.004976479), None, False),
    (5674, 5229, (4567539.00672077, 5541878.379125634), None, False),
    (27572, 4277, (122268.954006967, 2663580.628177909), None, False),
    (4277, 27572, (-4.428492181474844, 50.78023651415655), None, False),
    (4265, 27563, (7.569939372, 42.648646858), None, False),
    (27563, 4265, (928858.6928560408, 113568.14534596962), OUTSIDE, True),
    # A point north of the only transformation's area is refused, naming it, in every form and both ways,
    # though PROJ meets a projected source's point in the envelope of the area in its grid (BEYOND_AREA).
    (26960, 6345, (598985.6567987807, 186627.04981957137), "EPSG:8971", True),
    (6345, 26960, (738471.7834268444, 3397182.635926892), "EPSG:8971", True),
    (4269, 6318, (-84.5105862474, 30.6836019531), "EPSG:8971", True),
    # Where the two systems have a transformation of their own, PROJ searches no further even when it serves
    # neither system's area: Perroud 1950 to RGTAAF07 (at Petrels island) for a UTM zone west of the island
    # takes PROJ's ballpark, and says why, both ways.
    (4637, 8455, (136.886979596, -66.374415651), "serves the area of use of both systems", False),
    (8455, 4637, (584375.7032939505, 2637082.393799725), "serves the area of use of both systems", False),
    # A system EPSG defines again with its axes swapped, which WKT 1 cannot tell from its datum's system, runs
    # through that system's transformations, as PROJ runs it after swapping the axes: RGF93 v1 (lon-lat) to
    # NTF through ntf_r93.gsb, RGF93 v2 (lon-lat) to ED87 through ETRS89 and to NTF (Paris) / Lambert Nord
    # France, both ways.
    (7084, 4275, (5.979652634, 42.447563936), None, False),
    (4275, 7084, (5.980153064852248, 42.44750929125259), None, False),
    (9779, 4231, (-1.147544675, 43.601367345), None, False),
    (4231, 9779, (-1.1463288195720494, 43.602436548919584), None, False),
    (9779, 27571, (5.762340969171263, 48.690633427591436), None, False),
    (27571, 9779, (852131.813109736, 1115737.489923761), None, False),
    # Two projected systems of one datum, one of them polyconic: no datum shift at all, though the ways to
    # WGS 84 chosen for the two areas of use differ, both ways.
    (5530, 5531, (4372286.785844058, 10157216.259863522), None, False),
    (5531, 5530, (416528.436664437, 6872467.807959087), None, False),
    # A route must meet the areas of use of both systems, a projected one's own: WGS 72BE to ETRS89 through
    # WGS 84 ends west of UTM zone 38N (though it meets the Arctic zone's smaller area, which PROJ ranks
    # in), so PROJ's ballpark, both ways.
    (32438, 6072, (418343.192459365, 8207338.346744781), NO_SHIFT, False),
    (6072, 32438, (28757170.945454754, 4359422.60692996), NO_SHIFT, False),
    # A route found only outside the systems' areas (ITRF2008 to WGS 84 through IG05/12, in Israel) does not
    # end the search for one in a UTM zone of America: the datums' own, through WGS 84 (G1762) and through
    # NAD83(2011), the latter where it holds the point, both ways.
    (8999, 32613, (-104.574426292, 67.437336368), None, False),
    (32613, 8999, (518222.91383492306, 7480196.014080978), None, False),
    (8999, 32664, (-98.3, 45.2), None, False),
    # Where the dataset holds transformations between the two themselves, all of them outside the systems'
    # areas (NAD83 to NAD83(CSRS) (4) off the east coast), PROJ looks for no route through a third system:
    # its ballpark, not NAD83(CSRS) through WGS 84 to NAD83, both ways.
    (3402, 4431, (353810.939807631, 5427603.042528678), NO_SHIFT, False),
    (4431, 3402, (1640492.1156972984, 17807868.774794895), NO_SHIFT, False),
    (5321, 26988, (787572.063131543, 5791592.484160922), NO_SHIFT, False),
    # PROJ goes through a third datum only where it was published no earlier than the older of the two:
    # WGS 72 to RGF93 v2 (and to its Lambert zones) through WGS 84, never through NTF of 1895, whose route is
    # as accurate and lies inside France's, both ways.
    (32231, 9779, (470712.151949529, 4685206.118998911), None, False),
    (9779, 32231, (2.64473308265139, 42.318588565096476), None, False),
    (9824, 4322, (1323639.663541821, 3117971.032767786), None, False),
    (4322, 9824, (-1.6306106153545885, 43.166505964509604), None, False),
    # Of routes otherwise equal, the one whose geocentric translations PROJ adds up into one shift: Karbala
    # 1979 to KUDAMS through WGS 84 by Kudams to WGS 84 (1), not by its coordinate frame rotation (2), though
    # that one's name sorts first, both ways.
    (3392, 31901, (786040.895545169, 3255733.924068538), None, False),
    (31901, 3392, (494597.638871676, 3253703.411439912), None, False),
    # Between the datums' geocentric systems PROJ goes through a third of any date: ITRF2008 to NAD83(CORS96)
    # (and to its Oregon South zone, in feet) through ITRF97, older than both, not the ballpark 4 m off,
    # both ways.
    (8999, 6887, (-123.31844188, 42.785870803), None, False),
    (6887, 8999, (4616389.030148652, 648032.7177750478), None, False),
    (8999, 6783, (-121.647971309, 43.439070924), None, False),
    (6783, 8999, (-121.6479573694262, 43.439065366774805), None, False),
]

def systems():
    """The EPSG geographic 2D systems that are not deprecated, by code."""
    import sqlite3
    with sqlite3.connect(f"file:{PROJ_DB}?mode=ro", uri=True) as db:
        return [int(row[0]) for row in db.execute(
            "SELECT code FROM geodetic_crs WHERE auth_name='EPSG' AND type='geographic 2D' AND deprecated=0 "
            "ORDER BY CAST(code AS INTEGER)")]


def proj(source, target, points):
    """PROJ's answer a point, longitude first, None where it gives none."""
    return proj_ways(source, target, points)[0]


def holds(area, longitude, latitude, *height):
    east = area.east + 360.0 if area.east < area.west else area.east
    return area.south <= latitude <= area.north and any(
        area.west <= longitude + turn <= east for turn in (0.0, 360.0))


def missing_grids(source, target, places, ways):
    """A place (degrees from Greenwich) whether PROJ would have taken an operation there whose grid file is
    not installed: one whose area holds it where PROJ took its ballpark, and one of a stated accuracy better
    than the one PROJ took (PROJ takes the most accurate operation whose area holds a point)."""
    with warnings.catch_warnings():
        # The group warns that its best operation is not available: that is what is asked here.
        warnings.simplefilter("ignore")
        try:
            operations = TransformerGroup(source, target, always_xy=True).unavailable_operations
        except (pyproj.exceptions.ProjError, IndexError):
            # An operation of the group that PROJ cannot set up at all (a pipeline step whose file is
            # missing) ends the group, and pyproj cannot list the group of some projected systems: the
            # grid files are then not known here, and no line is asked for.
            return [False] * len(places)
    lacking = []
    for place, accuracy in zip(places, ways):
        # PROJ cannot set up some operations for other reasons than a grid (a time-dependent step): those do
        # not count.
        held = [operation.accuracy for operation in operations
                if operation.area_of_use is not None and holds(operation.area_of_use, *place)
                and any(not grid.available for grid in operation.grids)]
        lacking.append(bool(held) if accuracy is None else
                       any(a >= 0.0 and (accuracy < 0.0 or a < accuracy) for a in held))
    return lacking


def said_wrongly(stderr, got, ways, missing):
    """What standard error says that PROJ's way at the points does not bear out, or leaves out; empty where
    it holds. got is our answer a point, ways PROJ's way there (proj_ways) and missing whether PROJ would
    have taken an operation whose grid file is not installed."""
    notices = [line for line in stderr.splitlines() if not POINT_LINE.match(line)]
    answered = [g is not None for g in got]
    took_ballpark = any(a and w is None for a, w in zip(answered, ways))
    lacking = any(a and m for a, m in zip(answered, missing))
    problems = []
    named_files = [file for files in re.findall(r"the grid files? (.+?), which", stderr)
                   for file in re.split(r", | and ", files)]
    installed = [file for file in named_files if file in INSTALLED]
    if installed:
        problems.append(f"names {', '.join(installed)} as missing, which is installed")
    if took_ballpark and not any(BALLPARK_LINE in line for line in notices):
        problems.append("PROJ takes its ballpark, and standard error does not say so")
    # Where no point is converted, every line is a reason for the refusals, which the class holds to.
    if not took_ballpark and any(answered):
        stray = [line for line in notices if GRID_LINE not in line and STAND_IN_LINE not in line]
        if stray:
            problems.append(f"PROJ's operation is exact or a stated transformation, and standard error says "
                            f"{stray[0]}")
    if lacking and not any(GRID_LINE in line for line in notices):
        problems.append("PROJ would take a transformation whose grid file is not installed, and standard error "
                        "does not name it")
    if lacking and UNKNOWN_SHIFT.search(stderr):
        problems.append("a grid file is missing, and standard error says that no transformation is known")
    return "; ".join(problems)


def write_text(code, crs):
    return write_into(scratch.name, code, crs)


def ours(source_path, target_path, points):
    answers, status, stderr = runner.answers(["--epsg", dataset, "@" + source_path, "@" + target_path], points,
                                             len(points[0]))
    return answers + [None] * (len(points) - len(answers)), status, stderr


def gap(a, b, degrees_a_unit):
    longitude = (a[0] - b[0]) * degrees_a_unit
    longitude = abs((longitude + 180.0) % 360.0 - 180.0)
    height = abs(a[2] - b[2]) / METRES_PER_DEGREE if len(a) > 2 and len(b) > 2 else 0.0
    return max(longitude, abs(a[1] - b[1]) * degrees_a_unit, height)


def classify(points, got, expected, status, stderr, degrees_a_unit):
    return classify_direction(points, got, expected, status, stderr, lambda g, e: gap(g, e, degrees_a_unit),
                              TOLERANCE, "degrees")


class System:
    """One geographic system: its text, its points and PROJ's answers both ways, made in the main thread."""

    def __init__(self, code):
        self.code = code
        crs = pyproj.CRS.from_epsg(code)
        self.name = crs.name
        self.path = write_text(code, crs)
        unit, _ = angular_unit(crs)
        self.degrees_a_unit = unit * 180.0 / math.pi
        self.points = [point + (height,) for point, height in zip(points_of(crs), HEIGHTS)]
        self.to_wgs84, self.to_ways = proj_ways(crs, wgs84, self.points)
        self.start = [e if e is not None else (0.0, 0.0, 0.0) for e in self.to_wgs84]
        self.from_wgs84, self.from_ways = proj_ways(wgs84, crs, self.start)
        self.to_missing = missing_grids(crs, wgs84, self.start, self.to_ways)
        self.from_missing = missing_grids(wgs84, crs, self.start, self.from_ways)


def checked(kind, detail, stderr, got, ways, missing, expected):
    """The class of a direction with standard error held to PROJ's way, and the refusal's first reason. A
    point is refused only where PROJ has no answer or no more than its ballpark: where PROJ runs a
    transformation there, the refusal is ours to mend, whatever reason it gives."""
    if kind not in ("equal", "refused"):
        return kind, detail
    converted = [e for g, e, w in zip(got, expected, ways) if g is None and e is not None and w is not None]
    if converted:
        return "wrong", (f"refused where PROJ converts with a transformation, not its ballpark: {converted[0]} "
                         f"(stderr: {stderr.strip()[:300]})")
    wrongly = said_wrongly(stderr, got, ways, missing)
    if wrongly:
        return "wrong", f"{wrongly} (stderr: {stderr.strip()[:300]})"
    return kind, (reasons(stderr) or [detail])[0] if kind == "refused" else detail


def sweep(system):
    """[(direction, class, detail)] of the system, to WGS 84 and from it."""
    got, status, stderr = ours(system.path, wgs84_path, system.points)
    results = [("to",) + checked(*classify(system.points, got, system.to_wgs84, status, stderr, 1.0), stderr,
                                 got, system.to_ways, system.to_missing, system.to_wgs84)]
    got, status, stderr = ours(wgs84_path, system.path, system.start)
    results.append(("from",) + checked(*classify(system.start, got, system.from_wgs84, status, stderr,
                                                 system.degrees_a_unit), stderr, got, system.from_ways,
                                       system.from_missing, system.from_wgs84))
    return results


runner = Runner(program, jobs_program, WORKERS, environment)
wgs84 = pyproj.CRS.from_epsg(WGS84)
wgs84_path = write_text(WGS84, wgs84)
swept = []


def made():
    """The systems as they are made, the jobs of each started while the next is made."""
    for code in systems():
        if only is None or code in only:
            swept.append(System(code))
            yield swept[-1]


counts = {}
failures = []
refusals = listed_refusals(REFUSALS)
with ThreadPoolExecutor(WORKERS) as pool:
    for system, results in zip(swept, pool.map(sweep, made())):
        for direction, kind, detail in results:
            listed = DIFFERENCES.get((system.code, direction))
            pending = PENDING.get((system.code, direction))
            reason = refusals.get((system.code, direction))
            line = f"{system.code}\t{direction}\t{system.name}\t{detail}"
            if kind == "refused" and reason is None:
                failures.append(f"EPSG:{system.code} {system.name} {direction} WGS 84 is refused, and not "
                                f"listed in {os.path.basename(REFUSALS)}: {line!r}")
            elif kind == "refused" and reason != detail:
                failures.append(f"EPSG:{system.code} {system.name} {direction} WGS 84 is refused with another "
                                f"reason than the one listed in {os.path.basename(REFUSALS)}: {line!r}")
            elif kind != "refused" and reason is not None:
                failures.append(f"EPSG:{system.code} {system.name} {direction} WGS 84 is {kind}, and listed as "
                                f"refused in {os.path.basename(REFUSALS)}: its line can go")
            if (listed or pending) and kind in ("equal", "refused"):
                failures.append(f"EPSG:{system.code} {system.name} {direction} WGS 84 is {kind} now: its mark "
                                f"can go")
            elif (listed or pending) and kind == "wrong":
                kind = "listed" if listed else "pending"
            counts[kind] = counts.get(kind, 0) + 1
            if kind == "wrong":
                failures.append(f"EPSG:{system.code} {system.name} {direction} WGS 84: {detail}")
            if report:
                print(f"EPSG:{system.code} {system.name} {direction} WGS 84: {kind}{': ' + detail if detail else ''}")

for source, target, point, said, refused in CASES:
    source_crs, target_crs = pyproj.CRS.from_epsg(source), pyproj.CRS.from_epsg(target)
    # Where PROJ's reverse of the source's projection is listed, the exact one stands in for that step alone.
    answers, ways = (proj_ways(source_crs.geodetic_crs, target_crs, [exact_reverse(source_crs, point)])
                     if listed_reverse(source_crs) else proj_ways(source_crs, target_crs, [point]))
    expected = answers[0]
    place = proj(source_crs, wgs84, [point])[0]
    missing = missing_grids(source_crs, target_crs, [place], ways) if place else [False]
    got, status, stderr = ours(write_text(source, source_crs), write_text(target, target_crs), [point])
    unit = 1.0 if target_crs.is_projected else target_crs.axis_info[0].unit_conversion_factor * 180.0 / math.pi
    label = f"EPSG:{source} to EPSG:{target} at {point}"
    if said is not None and said not in stderr:
        failures.append(f"{label}: standard error does not say \"{said}\": {stderr.strip()}")
    if refused and (got[0] is not None or status != 1):
        failures.append(f"{label}: {got[0]}, exit {status}; refused expected")
    elif refused and expected is not None and ways[0] is not None and (source, target) not in BEYOND_AREA:
        failures.append(f"{label}: refused, where PROJ converts with a transformation, not its ballpark: "
                        f"{expected}")
    elif not refused and (got[0] is None or expected is None or gap(got[0], expected, unit) > TOLERANCE *
                          (111320.0 / unit if target_crs.is_projected else 1.0)):
        failures.append(f"{label}: {got[0]}, PROJ {expected}: {stderr.strip()}")
    elif said_wrongly(stderr, got, ways, missing):
        failures.append(f"{label}: {said_wrongly(stderr, got, ways, missing)}: {stderr.strip()}")

# Projected pairs and heights in feet: the datum shift runs at the height given, the length in the source's
# height unit (a projected system's heights are in its grid unit), which PROJ is given in metres here (it
# would take a number in feet as metres), and the height is written as given in the target's unit.
for source, target, point in [
        (26741, 4326, (1500000.0, 500000.0, 8000.0)),   # NAD27 / California zone I, US survey feet
        (4326, 26741, (-123.8, 40.7, 1000.0)),
        (2393, 4326, (3500000.0, 6900000.0, 8000.0)),   # KKJ / Finland Uniform Coordinate System
        (30169, 4326, (-20000.0, -30000.0, 3000.0)),    # Tokyo / Japan Plane Rectangular CS IX
        (4326, 30169, (139.7, 35.7, -100.0)),
        (4267, 3338, (-150.0, 61.0, 6000.0))]:          # NAD27 to NAD83 / Alaska Albers
    source_crs, target_crs = pyproj.CRS.from_epsg(source), pyproj.CRS.from_epsg(target)
    units = [crs.axis_info[0].unit_conversion_factor if crs.is_projected else 1.0 for crs in (source_crs, target_crs)]
    metres = point[2] * units[0]
    expected = proj(source_crs, target_crs, [(point[0], point[1], metres)])[0]
    got, status, stderr = ours(write_text(source, source_crs), write_text(target, target_crs), [point])
    label = f"EPSG:{source} to EPSG:{target} at {point}"
    if expected is None or got[0] is None or status != 0:
        failures.append(f"{label}: {got[0]}, exit {status}, PROJ {expected}: {stderr.strip()}")
        continue
    off = (math.hypot(got[0][0] - expected[0], got[0][1] - expected[1]) / METRES_PER_DEGREE if target_crs.is_projected
           else max(abs(got[0][0] - expected[0]), abs(got[0][1] - expected[1])))
    if off > TOLERANCE or abs(got[0][2] - metres / units[1]) > 1e-4:
        failures.append(f"{label}: {got[0]}, PROJ {expected[:2]} with the height {metres / units[1]}: "
                        f"{stderr.strip()}")

# A text whose AUTHORITY names an EPSG code is identified by the code; where its parameters are not the
# code's (an ED50 text labelled EPSG:4326, an ED50 UTM text labelled with WGS 84's zone), standard error says
# so. A geographic one is converted as the code's; the code's own text says nothing.
ED50_AS_WGS84 = pyproj.CRS.from_epsg(4230).to_wkt(WktVersion.WKT1_GDAL).replace('AUTHORITY["EPSG","4230"]]',
                                                                                 'AUTHORITY["EPSG","4326"]]')
ED50_UTM_AS_WGS84 = pyproj.CRS.from_epsg(23031).to_wkt(WktVersion.WKT1_GDAL).replace(
    'AUTHORITY["EPSG","23031"]]', 'AUTHORITY["EPSG","32631"]]')
for label, text, code, target, point, said in [
        ("an ED50 text labelled EPSG:4326", ED50_AS_WGS84, 4326, 32631, (3.0, 51.0),
         "SOURCE's AUTHORITY names EPSG:4326, whose definition in the dataset differs from the text's in its "
         "ellipsoid"),
        ("EPSG:4326's own text", pyproj.CRS.from_epsg(4326).to_wkt(WktVersion.WKT1_GDAL), 4326, 32631,
         (3.0, 51.0), None),
        ("an ED50 UTM text labelled EPSG:32631", ED50_UTM_AS_WGS84, 32631, 4326, (500000.0, 5650000.0),
         "SOURCE's AUTHORITY names EPSG:32631, whose definition in the dataset differs from the text's in its "
         "ellipsoid")]:
    path = os.path.join(scratch.name, "labelled.wkt")
    with open(path, "w") as f:
        f.write(text)
    target_path = write_text(target, pyproj.CRS.from_epsg(target))
    got, status, stderr = ours(path, target_path, [point])
    expected = proj(pyproj.CRS.from_epsg(code), pyproj.CRS.from_epsg(target), [point])[0]
    unit = 1.0 if pyproj.CRS.from_epsg(target).is_geographic else 1.0 / 111320.0
    as_code = pyproj.CRS.from_epsg(code).is_geographic
    if (status != 0 or got[0] is None or (as_code and gap(got[0], expected, unit) > TOLERANCE)
            or (said is None and stderr) or (said is not None and said not in stderr)):
        failures.append(f"{label}: {got[0]}, exit {status}, PROJ on EPSG:{code} {expected}: {stderr.strip()!r}")

runner.close()
failures += [f"vek_wkt_convert_jobs differs from vek_wkt_convert: {mismatch}" for mismatch in runner.mismatches]
print(f"{len(swept)} geographic 2D systems to and from WGS 84: " +
      ", ".join(f"{counts.get(kind, 0)} {kind}" for kind in ("equal", "refused", "listed", "pending", "wrong")))
for failure in failures:
    print("FAILED", failure)
sys.exit(1 if failures else 0)
