#!/usr/bin/python3
"""Reference values of the geo2 definition items from PROJ's proj.db (Debian proj-data) and GeographicLib's
CartConvert, GeodSolve and Planimeter (Debian geographiclib-tools).

Writes, one case per line, lengths in metres and angles in degrees:
  proj_db_reference.txt
    1 code factor             units of measure (factor -1: none stored, as for sexagesimal DMS)
    2 code a inv_flattening b ellipsoids (the parameter proj.db does not store derived from the other)
    3 code longitude_degrees  prime meridians, converted from their unit with exact decimal arithmetic
    4 code radius             spheres
  radii_reference.txt
    code lat M N parallel_radius geocentric_radius
      M from GeodSolve: the meridian arc over lat -+ 0.001 degrees divided by its angle;
      N, the parallel radius and the geocentric radius from CartConvert's X and Z at (lat, 0, 0)
  shape_reference.txt
    code quarter_meridian authalic_radius rectifying_radius
      the quarter meridian from GeodSolve (equator to pole), the authalic radius from Planimeter (half
      the ellipsoid's area), the rectifying radius as 2/pi times the quarter meridian
Run with Debian's interpreter from this folder: /usr/bin/python3 make_items_reference.py
"""
import math
import sqlite3
import subprocess
from decimal import Decimal

PROJ_DB = "/usr/share/proj/proj.db"
UNITS = [9001, 1025, 9002, 9003, 9030, 1033, 9014, 9096, 9098, 9101, 9109, 9102, 9103, 9104, 1031, 9105, 9110,
         9201, 9202, 1028, 1040, 1029]
ELLIPSOIDS = [7030, 7019, 7001, 7002, 7004, 7008, 7011, 7012, 7013, 7016, 7022, 7024]
SPHERES = [7035, 7048, 7059]
LATITUDES = [0.0, 15.0, 30.0, 45.0, 52.5, 60.0, 75.0, 80.0]


def run(tool, args, text):
    return subprocess.run([tool] + args, input=text, capture_output=True, text=True, check=True).stdout


def version(tool):
    return subprocess.run([tool, "--version"], capture_output=True, text=True).stdout.strip()


def packed_dms_degrees(value):
    x = Decimal(repr(value))
    sign = -1 if x < 0 else 1
    x = abs(x)
    d = int(x)
    m = int((x - d) * 100)
    s = (x - d) * 10000 - m * 100
    return sign * float(d + Decimal(m) / 60 + s / 3600)


def meridian_degrees(longitude, uom):
    if str(uom) == "9110":
        return packed_dms_degrees(longitude)
    if str(uom) == "9105":
        return float(Decimal(repr(longitude)) * Decimal("0.9"))
    return longitude


def ellipsoid_rows(db, codes, kind):
    rows = []
    for code in codes:
        a, invf, b = db.execute("SELECT semi_major_axis, inv_flattening, semi_minor_axis FROM ellipsoid "
                                "WHERE auth_name = 'EPSG' AND code = ?", (str(code),)).fetchone()
        if kind == 4:
            rows.append((4, code, a))
            continue
        if invf is None:
            invf = a / (a - b)
        else:
            b = a * (1 - 1 / invf)
        rows.append((2, code, a, invf, b))
    return rows


def proj_db_rows(db):
    rows = []
    for code in UNITS:
        (factor,) = db.execute("SELECT conv_factor FROM unit_of_measure WHERE auth_name = 'EPSG' AND code = ?",
                               (str(code),)).fetchone()
        rows.append((1, code, -1 if factor is None else factor))
    rows += ellipsoid_rows(db, ELLIPSOIDS, 2)
    for code, longitude, uom in db.execute("SELECT code, longitude, uom_code FROM prime_meridian "
                                           "WHERE auth_name = 'EPSG' ORDER BY code"):
        rows.append((3, int(code), meridian_degrees(longitude, uom)))
    rows += ellipsoid_rows(db, SPHERES, 4)
    return rows


def radii_rows(code, a, invf):
    e = ["-e", repr(a), "1/%r" % invf if invf else "0"]
    delta = 0.001
    arcs = run("GeodSolve", ["-i", "-p", "9"] + e,
               "".join("%r 0 %r 0\n" % (lat - delta, lat + delta) for lat in LATITUDES)).splitlines()
    cart = run("CartConvert", ["-p", "9"] + e, "".join("%r 0 0\n" % lat for lat in LATITUDES)).splitlines()
    rows = []
    for lat, arc, xyz in zip(LATITUDES, arcs, cart):
        m = float(arc.split()[2]) / math.radians(2 * delta)
        x, _, z = (float(v) for v in xyz.split())
        rows.append((code, lat, m, x / math.cos(math.radians(lat)), x, math.hypot(x, z)))
    return rows


def shape_row(code, a, invf):
    e = ["-e", repr(a), "1/%r" % invf if invf else "0"]
    quarter = float(run("GeodSolve", ["-i", "-p", "9"] + e, "0 0 90 0\n").split()[2])
    half_area = float(run("Planimeter", ["-p", "9"] + e, "0 0\n0 90\n0 180\n0 -90\n").split()[2])
    return (code, quarter, math.sqrt(abs(half_area) / (2 * math.pi)), 2 * quarter / math.pi)


def write(name, header, rows):
    with open(name, "w") as out:
        for line in header:
            out.write("# " + line + "\n")
        for row in rows:
            out.write(" ".join(repr(v) for v in row) + "\n")


def main():
    db = sqlite3.connect("file:%s?mode=ro" % PROJ_DB, uri=True)
    epsg = dict(db.execute("SELECT key, value FROM metadata WHERE key LIKE 'EPSG.%'"))
    source = "proj.db of PROJ (EPSG %s, %s)" % (epsg["EPSG.VERSION"], epsg["EPSG.DATE"])
    rows = proj_db_rows(db)
    write("proj_db_reference.txt", ["from " + source + " by make_items_reference.py"], rows)

    tools = ", ".join(version(t) for t in ("CartConvert", "GeodSolve", "Planimeter"))
    shapes = [(r[1], r[2], r[3]) for r in rows if r[0] == 2] + [(r[1], r[2], 0.0) for r in rows if r[0] == 4]
    radii = [row for code, a, invf in shapes if invf != 0.0 for row in radii_rows(code, a, invf)]
    write("radii_reference.txt", ["from " + tools + " by make_items_reference.py"], radii)
    write("shape_reference.txt", ["from " + tools + " by make_items_reference.py"],
          [shape_row(code, a, invf) for code, a, invf in shapes])


main()
