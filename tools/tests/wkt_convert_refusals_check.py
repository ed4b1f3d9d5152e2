#!/usr/bin/python3
"""Checks what vek_wkt_convert refuses before it reads a point, and the empty system at either end.

usage: wkt_convert_refusals_check.py VEK_WKT_CONVERT WKT_FOLDER

A definition file that is a folder, empty or missing, an EPSG code or a file name given without its '@',
a text that is no WKT 1 system (projinfo's WKT 2, a README, a PROJ string), and an EPSG dataset that is none (Debian's proj.db,
random bytes, an empty file, a folder, a missing file) end the tool with exit 2 and one line on standard
error that names the file and the reason, before any point. The empty system as source or as target gives
every point back as it came and refuses coordinates that are not numbers. A geocentric system without
its ellipsoid at either end, or with a system of another datum, is refused with exit 1 and the reason, as
is a projection whose method the geodesy does not have (misspelt, or one PROJ has), a parameter its
method does not take, or the lack of one it needs, and a point where the projection is infinite or
off its map.
The dataset builder refuses what it cannot build from, and leaves no file behind.
"""
import os
import subprocess
import sys
import tempfile

program, folder = sys.argv[1], sys.argv[2]
scratch = tempfile.TemporaryDirectory()


def path(name, content=None):
    full = os.path.join(scratch.name, name)
    if content is not None:
        with open(full, "wb") as f:
            f.write(content)
    return full


wgs84 = "@" + os.path.join(folder, "wgs84.wkt")
utm31 = "@" + os.path.join(folder, "wgs84_utm31.wkt")
empty = path("empty.wkt", b"")
random_bytes = path("random.db", bytes(range(256)) * 64)
empty_dataset = path("empty.db", b"")
a_folder = path("a folder")
os.mkdir(a_folder)
missing = path("missing.db")
wkt2 = path("wkt2.wkt", subprocess.run(["projinfo", "-o", "WKT2_2019", "-q", "EPSG:32631"], capture_output=True).stdout)
readme = path("README.md", b"# Points\n\nConvert them (see [the tool](tool.md)).\n")
proj_string = path("utm31.proj", b"+proj=utm +zone=31 +datum=WGS84 +units=m +no_defs\n")

refusals = [
    ("a folder as the source", [f"@{a_folder}", utm31], [a_folder, "Is a directory"]),
    ("an empty file as the target", [wgs84, f"@{empty}"], [empty, "is empty"]),
    ("a missing file", [f"@{missing}", utm31], [missing, "No such file or directory"]),
    ("PROJ's proj.db as the dataset", ["--epsg", "/usr/share/proj/proj.db", wgs84, utm31],
     ["/usr/share/proj/proj.db", "not an EPSG dataset", "vek_make_epsg_dataset DATASET"]),
    ("random bytes as the dataset", ["--epsg", random_bytes, wgs84, utm31],
     [random_bytes, "not an EPSG dataset", "vek_make_epsg_dataset DATASET"]),
    ("an empty dataset", ["--epsg", empty_dataset, wgs84, utm31], [empty_dataset, "is empty"]),
    ("a folder as the dataset", ["--epsg", a_folder, wgs84, utm31], [a_folder, "Is a directory"]),
    ("a missing dataset", ["--epsg", missing, wgs84, utm31], [missing, "No such file or directory"]),
    ("an EPSG code as the dataset", ["--epsg", "27700", wgs84, utm31],
     ["--epsg 27700: a dataset file is wanted, not an EPSG code", "vek_make_epsg_dataset DATASET"]),
    ("an EPSG code with its authority as the dataset", ["--epsg", "EPSG:4326", wgs84, utm31],
     ["a dataset file is wanted", "vek_make_epsg_dataset DATASET"]),
    ("an unknown option", ["--bogus", wgs84, utm31], ["unknown option --bogus"]),
    ("an EPSG code as the source", ["EPSG:4326", utm31], ["SOURCE \"EPSG:4326\" is no WKT text", "@FILE"]),
    ("a file without its @ as the target", [wgs84, utm31[1:]],
     [f"TARGET \"{utm31[1:]}\" is no WKT text", f"write {utm31}"]),
    ("--grids without its folder", ["--grids"], ["--grids needs a value"]),
    ("projinfo's WKT 2 as the source", [f"@{wkt2}", wgs84],
     [f"SOURCE file {wkt2}", "WKT 2 text (PROJCRS)", "projinfo -o WKT1_GDAL"]),
    ("a README as the target", [wgs84, f"@{readme}"], [f"TARGET file {readme}", "no WKT text", "WKT 1"]),
    ("a PROJ string as the target", [wgs84, f"@{proj_string}"],
     [f"TARGET file {proj_string}", "no WKT text", "projinfo -o WKT1_GDAL"]),
    ("a WKT 2 text given in place", ['GEOGCRS["WGS 84",DATUM["World Geodetic System 1984"]]', utm31],
     ["SOURCE is a WKT 2 text (GEOGCRS)", "projinfo -o WKT1_GDAL"]),
]
failures = []
for label, arguments, words in refusals:
    run = subprocess.run([program, *arguments], input="3 52\n", capture_output=True, text=True)
    first = run.stderr.splitlines()[0] if run.stderr else ""
    if run.returncode != 2 or run.stdout or not all(word in first for word in words):
        failures.append(f"{label}: exit {run.returncode}, stdout {run.stdout!r}, stderr {run.stderr!r}")
    print(f"{label}: checked")

# A geocentric system without its ellipsoid cannot be set up: the one line names the end and says why, not
# a bare status.
geocentric = 'GEOCCS["no ellipsoid",DATUM["unknown"],PRIMEM["Greenwich",0],UNIT["metre",1]]'
# One on another datum is refused too: its heights would pass the datum shift unchanged.
wgs84_geocentric = "@" + os.path.join(folder, "wgs84_geocentric.wkt")
ed50 = "@" + os.path.join(folder, "ed50_towgs84.wkt")
for label, arguments, words in (
        ("a geocentric source without ellipsoid", [geocentric, wgs84],
         ["SOURCE", "geocentric system (X Y Z)"]),
        ("a geocentric target without ellipsoid", [utm31, geocentric],
         ["TARGET", "geocentric system (X Y Z)"]),
        ("WGS 84 geocentric to ED50", [wgs84_geocentric, ed50], ["geocentric system (X Y Z)", "own datum"]),
        ("ED50 to WGS 84 geocentric", [ed50, wgs84_geocentric], ["geocentric system (X Y Z)", "own datum"])):
    run = subprocess.run([program, *arguments], input="3 52\n", capture_output=True, text=True)
    said = all(word in run.stderr for word in words)
    if run.returncode != 1 or run.stdout or not said:
        failures.append(f"{label}: exit {run.returncode}, stdout {run.stdout!r}, stderr {run.stderr!r}")
    print(f"{label}: checked")

# A compound system is taken apart into its horizontal and its vertical system: one it cannot take apart so
# (a vertical transformation of its own, another kind of part, a second vertical system, a TRANSFORM beside
# it) is refused naming what is not read, not converted whole with its heights unchecked.
with open(os.path.join(folder, "wgs84_egm96.wkt")) as f:
    compound = f.read().strip()
with open(os.path.join(folder, "wgs84.wkt")) as f:
    wgs84_text = f.read().strip()
vert_cs = compound[compound.index("VERT_CS["):compound.rindex(",AUTHORITY")]
geoid = ('TRANSFORM["2D_to_3D_transformation",PARAM_MT["Geoid_Height_Model",PARAMETER["geoid_model_file",'
         f'"egm96_15.gtx"],PARAMETER["file_format","gtx"]],{wgs84_text},{vert_cs}]')
local = 'LOCAL_CS["site",LOCAL_DATUM["site",32767],UNIT["metre",1],AXIS["up",UP]]'
for label, arguments, words in (
        ("a geoid model of its own in a compound source",
         [compound.replace(vert_cs, vert_cs + "," + geoid), wgs84],
         ["SOURCE carries a vertical transformation of its own"]),
        ("a geoid model of its own beside a compound target", [wgs84, compound + "," + geoid],
         ["TARGET carries a vertical transformation of its own"]),
        ("a TRANSFORM of no height beside a compound system",
         [compound + ',TRANSFORM["t",PARAM_MT["Geocentric_Translation",PARAMETER["dx",1]]]', wgs84],
         ["SOURCE holds other objects beside its COMPD_CS"]),
        ("an engineering part in a compound system", [compound.replace(vert_cs, local), wgs84],
         ["SOURCE is a compound system (COMPD_CS) that holds LOCAL_CS"]),
        ("two vertical systems in a compound system", [wgs84, compound.replace(vert_cs, vert_cs + "," + vert_cs)],
         ["TARGET is a compound system (COMPD_CS) that holds VERT_CS"])):
    run = subprocess.run([program, *arguments], input="3 52 10\n", capture_output=True, text=True)
    if run.returncode != 1 or run.stdout or not all(word in run.stderr for word in words):
        failures.append(f"{label}: exit {run.returncode}, stdout {run.stdout!r}, stderr {run.stderr!r}")
    print(f"{label}: checked")

# A definition that names no method of the geodesy, gives a parameter its method does not take or lacks one
# it needs is refused with its name, never converted as a neighbouring method or with the parameter as 0.
def projinfo(code):
    return subprocess.run(["projinfo", "-o", "WKT1_GDAL", "-q", f"EPSG:{code}"], capture_output=True,
                          text=True).stdout


utm31_text = projinfo(32631)
for label, target, words in (
        ("a bogus parameter in place of the central meridian",
         utm31_text.replace('PARAMETER["central_meridian",3]', 'PARAMETER["Bogus parameter",3]'),
         ["TARGET", "Parameter central_meridian is missing"]),
        ("a bogus parameter beside the central meridian",
         utm31_text.replace('PARAMETER["central_meridian",3]',
                            'PARAMETER["central_meridian",3],PARAMETER["Bogus parameter",3]'),
         ["TARGET", "Parameter bogus_parameter is not one that Transverse_Mercator takes"]),
        ("a misspelt method", utm31_text.replace("Transverse_Mercator", "Transverse_Mercatorr"),
         ["Method Transverse_Mercatorr is not supported"]),
        ("a method's name with more after it", utm31_text.replace("Transverse_Mercator", "Transverse_MercatorXYZ"),
         ["Method Transverse_MercatorXYZ is not supported"]),
        ("the near-conformal Lambert of EPSG:22700", projinfo(22700),
         ["Method Lambert_Conic_Near-Conformal is not supported"]),
        ("the zoned UTM grid system of EPSG:32600", projinfo(32600),
         ["Transverse_Mercator_Zoned_Grid_System is a set of zones", "the point's own zone"])):
    run = subprocess.run([program, wgs84, target], input="3 51\n", capture_output=True, text=True)
    if run.returncode != 1 or run.stdout or not all(word in run.stderr for word in words):
        failures.append(f"{label}: exit {run.returncode}, stdout {run.stdout!r}, stderr {run.stderr!r}")
    print(f"{label}: checked")

# The empty system at either end gives the point back; what is no number is refused all the same.
for label, arguments in (("the empty source", ["", utm31]), ("the empty target", [wgs84, ""])):
    run = subprocess.run([program, *arguments], input="3 51 7\n-120.5 -33.25\nnan 5\n", capture_output=True,
                         text=True)
    lines = run.stdout.splitlines()
    if (run.returncode != 1 or len(lines) != 3 or [float(v) for v in lines[0].split()] != [3.0, 51.0, 7.0]
            or [float(v) for v in lines[1].split()] != [-120.5, -33.25, 0.0] or lines[2] != "Transformation Failed"):
        failures.append(f"{label}: exit {run.returncode}, {run.stdout!r}, {run.stderr!r}")
    print(f"{label}: checked")

# A point a projection has no value for is refused with the reason, not a bare status, and a point within
# its reach on the same line converts: the transverse Mercator is infinite 90 degrees from its central
# meridian on the equator, either side; a grid point off a cylinder's map, more than half a turn east or
# west or beyond a pole, has no point of the ellipsoid (World Equidistant Cylindrical, World Mercator).
equidistant = "@" + os.path.join(folder, "wgs84_equidistant_cylindrical.wkt")
mercator = "@" + os.path.join(folder, "wgs84_world_mercator.wkt")
HALF_TURN = ["off the map", "more than half a turn round the cylinder"]
for label, arguments, refused, converted in (
        ("the transverse Mercator's infinity", [wgs84, utm31],
         [("93 0", ["90 degrees from the projection's central meridian", "infinite"]),
          ("-87 0", ["90 degrees from the projection's central meridian", "infinite"])], "80 0"),
        ("the equidistant cylinder's far east and west", [equidistant, wgs84],
         [("20037509 10", HALF_TURN), ("-3e7 0", HALF_TURN), ("20037508.3428 0", HALF_TURN)], "20037508 0"),
        ("the equidistant cylinder beyond a pole", [equidistant, wgs84],
         [("0 1.1e7", ["off the map", "beyond a pole"]), ("10 -10001966", ["off the map", "beyond a pole"])],
         "0 10001965"),
        ("the Mercator's far east and its poles", [mercator, wgs84],
         [("2.1e7 0", HALF_TURN), ("0 1e9", ["off the map", "infinite northings"])], "1000000 1000000"),
        # A datum shift through geocentric coordinates of a height near the earth's centre or past it turns the
        # point anywhere (PROJ answers with the far side of the earth); far above it, the shift fades.
        ("heights at the earth's centre through a datum shift", [ed50, wgs84],
         [("3 51 -6.4e6", ["more than 6,300 km below the ellipsoid"]),
          ("3 51 -1e300", ["more than 6,300 km below the ellipsoid"])], "3 51 1e300")):
    run = subprocess.run([program, *arguments], input="".join(f"{point}\n" for point, _ in refused) + converted + "\n",
                         capture_output=True, text=True)
    lines, said = run.stdout.splitlines(), run.stderr.splitlines()
    if (run.returncode != 1 or lines[:-1] != ["Transformation Failed"] * len(refused) or len(lines) != len(refused) + 1
            or lines[-1] == "Transformation Failed" or len(said) != len(refused)
            or not all(line.startswith(f"vek_wkt_convert: line {number}: {point}: Transformation Failed: ")
                       and all(word in line for word in words)
                       for number, ((point, words), line) in enumerate(zip(refused, said), 1))):
        failures.append(f"{label}: exit {run.returncode}, {run.stdout!r}, {run.stderr!r}")
    print(f"{label}: checked")

# The grid points on the date line of a world cylinder, a times pi east or west as a double gives it (its
# quotient by a overshoots pi by one rounding), are the date line on their own side, as PROJ answers.
run = subprocess.run([program, equidistant, wgs84], input="-20037508.342789244 0\n20037508.342789244 10\n",
                     capture_output=True, text=True)
if run.returncode != 0 or run.stderr or [line.split()[0] for line in run.stdout.splitlines()] != [
        "-180.0000000000", "180.0000000000"]:
    failures.append(f"the equidistant cylinder's date line: exit {run.returncode}, {run.stdout!r}, {run.stderr!r}")
print("the equidistant cylinder's date line: checked")

# The dataset builder: a refused command line, a PROJ_DB that is none, an OUTPUT it cannot write.
builder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "epsg", "vek_make_epsg_dataset.py")
built = path("built.db")
for label, arguments, status, lines in (
        ("the builder without OUTPUT", [], 2,
         ["an OUTPUT file is needed", "Try 'vek_make_epsg_dataset --help'."]),
        ("the builder with an unknown option", ["--bogus", built], 2,
         ["unknown option --bogus", "Try 'vek_make_epsg_dataset --help'."]),
        ("the builder from a missing proj.db", [built, missing], 1, [f"{missing}: No such file or directory"]),
        ("the builder from random bytes", [built, random_bytes], 1, ["not PROJ's proj.db"]),
        ("the builder into a missing folder", [os.path.join(missing, "x.db")], 1, ["No such file or directory"]),
        ("the builder onto a folder", [a_folder], 1, [f"{a_folder}: Is a directory"])):
    run = subprocess.run([builder, *arguments], capture_output=True, text=True)
    said = run.stderr.splitlines()
    if (run.returncode != status or run.stdout or len(said) != len(lines)
            or not all(line in one for line, one in zip(lines, said)) or os.path.exists(built)):
        failures.append(f"{label}: exit {run.returncode}, stdout {run.stdout!r}, stderr {run.stderr!r}")
    print(f"{label}: checked")
leftovers = [name for name in os.listdir(scratch.name) if name.startswith("built.db")]
if leftovers:
    failures.append(f"the builder left {leftovers}")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
