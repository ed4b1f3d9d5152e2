#!/usr/bin/python3
"""Checks vek_wkt_convert against PROJ (Debian proj-bin 9.1: cct and cs2cs) on the same operations.

usage: wkt_convert_check.py VEK_WKT_CONVERT WKT_FOLDER

The cases with EPSG steps run over a dataset built from Debian's proj.db by the EPSG tests' builder.
Each case converts the same points with our program and with PROJ and fails when a coordinate differs by
more than a millimetre (1e-8 degrees or 1 mm in metres). Identical systems and the empty system must
give back their input unchanged.
"""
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


def lines(points):
    return "".join(" ".join(repr(v) for v in p) + "\n" for p in points)


def ours(source, target, points, options=()):
    out = subprocess.run([program, *options, source, target], input=lines(points), capture_output=True,
                         text=True, check=True).stdout
    return [tuple(float(v) for v in line.split()[:2]) for line in out.splitlines()]


def proj(command, points):
    out = subprocess.run(command, input=lines(points), capture_output=True, text=True, check=True).stdout
    return [tuple(float(v) for v in line.split()[:2]) for line in out.splitlines()]


def wkt(name):
    return "@" + folder + "/" + name + ".wkt"


cases = [
    ("UTM zone 31N to WGS 84 geographic", wkt("wgs84_utm31"), wkt("wgs84"), GRID_POINTS,
     proj(["cct", "-d", "12", "-I", "+proj=utm", "+zone=31", "+ellps=WGS84"],
          [p + (0.0, 0.0) for p in GRID_POINTS]), 1e-8),
    ("WGS 84 geographic to UTM zone 31N", wkt("wgs84"), wkt("wgs84_utm31"), GEOGRAPHIC_POINTS,
     proj(["cct", "-d", "6", "+proj=utm", "+zone=31", "+ellps=WGS84"],
          [p + (0.0, 0.0) for p in GEOGRAPHIC_POINTS]), 1e-3),
    # The dataset's search finds ED50 to WGS 84 (1), EPSG 1133, for ED50's European area.
    ("ED50 to WGS 84 through the EPSG search", wkt("ed50"), wkt("wgs84"), GEOGRAPHIC_POINTS,
     proj(["cs2cs", "-f", "%.12f", "+proj=longlat", "+ellps=intl", "+towgs84=-87,-98,-121", "+to",
           "+proj=longlat", "+datum=WGS84"], GEOGRAPHIC_POINTS), 1e-8, EPSG),
    # The default table gives OSGB36 the OSTN15 grid, EPSG 7709, which is not installed; OSGB36 to WGS 84
    # (6), EPSG 1314, stands in for it.
    ("OSGB36 to WGS 84 through the default table's transformation", wkt("osgb36"), wkt("wgs84"), BRITISH_POINTS,
     proj(["cs2cs", "-f", "%.12f", "+proj=longlat", "+ellps=airy",
           "+towgs84=446.448,-125.157,542.06,0.15,0.247,0.842,-20.489", "+to", "+proj=longlat", "+datum=WGS84"],
          BRITISH_POINTS), 1e-8, EPSG),
    ("identical systems", wkt("wgs84_utm31"), wkt("wgs84_utm31"), GRID_POINTS, GRID_POINTS, 0.0),
    ("the empty system", "", wkt("wgs84_utm31"), GRID_POINTS, GRID_POINTS, 0.0),
    ("TOWGS84 geographic to WGS 84", wkt("ed50_towgs84"), wkt("wgs84"), GEOGRAPHIC_POINTS,
     proj(["cs2cs", "-f", "%.12f", "+proj=longlat", "+ellps=intl", "+towgs84=-87,-98,-121", "+to",
           "+proj=longlat", "+datum=WGS84"], GEOGRAPHIC_POINTS), 1e-8),
    ("seven-parameter TOWGS84 UTM to WGS 84 geographic", wkt("ed50_utm31_towgs84"), wkt("wgs84"), GRID_POINTS,
     proj(["cs2cs", "-f", "%.12f", "+proj=utm", "+zone=31", "+ellps=intl",
           "+towgs84=-89.5,-93.8,-123.1,0,0,-0.156,1.2", "+to", "+proj=longlat", "+datum=WGS84"], GRID_POINTS),
     1e-8),
    ("WGS 84 geographic to seven-parameter TOWGS84 UTM", wkt("wgs84"), wkt("ed50_utm31_towgs84"),
     GEOGRAPHIC_POINTS,
     proj(["cs2cs", "-f", "%.6f", "+proj=longlat", "+datum=WGS84", "+to", "+proj=utm", "+zone=31", "+ellps=intl",
           "+towgs84=-89.5,-93.8,-123.1,0,0,-0.156,1.2"], GEOGRAPHIC_POINTS), 1e-3),
]

failed = 0
for label, source, target, points, expected, tolerance, *options in cases:
    got = ours(source, target, points, *options)
    if len(got) != len(expected):
        print(f"{label}: {len(got)} results for {len(expected)} points")
        failed += 1
        continue
    for p, g, e in zip(points, got, expected):
        if any(abs(a - b) > tolerance for a, b in zip(g, e)):
            print(f"{label}: {p} gave {g}, PROJ {e}")
            failed += 1
    print(f"{label}: {len(points)} points checked")
sys.exit(1 if failed else 0)
