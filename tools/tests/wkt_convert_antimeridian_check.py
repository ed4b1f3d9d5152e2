#!/usr/bin/python3
"""Checks vek_wkt_convert at and across the antimeridian against PROJ (pyproj).

usage: wkt_convert_antimeridian_check.py VEK_WKT_CONVERT WKT_FOLDER

WGS 84 longitudes just inside it, on it from either side, a degree past it and one and a half turns west
of Greenwich go to every kind of target: a geographic system through a datum shift, projected systems on
either side of it and through a datum shift, a cylinder whose map ends there, and compound systems of a
geographic and of a projected part. Each point is given with and without a height; both must agree with
PROJ up to 10 radians either way, where PROJ's projections stop; beyond, ours refuse the point.
"""
import math
import os
import subprocess
import sys

import pyproj

program, folder = sys.argv[1], sys.argv[2]


def text(name):
    with open(os.path.join(folder, name + ".wkt")) as f:
        return f.read().strip()


egm96 = text("wgs84_egm96")
vertical = egm96[egm96.index("VERT_CS"):-1]
TARGETS = [
    ("ED50 geographic", text("ed50_towgs84"), "+proj=longlat +ellps=intl +towgs84=-87,-98,-121 +type=crs", True),
    ("UTM zone 1N", text("wgs84_utm1"), "EPSG:32601", False),
    ("UTM zone 60N", text("wgs84_utm60"), "EPSG:32660", False),
    ("ED50 UTM zone 60N", text("ed50_utm60_towgs84"), None, False),
    ("World Mercator", text("wgs84_world_mercator"), "EPSG:3395", False),
    ("WGS 84 + EGM96 height", egm96, "EPSG:9707", True),
    ("UTM zone 1N + EGM96 height", f'COMPD_CS["UTM 1 + EGM96",{text("wgs84_utm1")},{vertical}]',
     "EPSG:32601+5773", False),
]
# The ED50 UTM zone with its own TOWGS84, as the file gives it.
ed50_utm60 = TARGETS[3][1]
towgs84 = ed50_utm60[ed50_utm60.index("TOWGS84[") + 8:].split("]")[0]
TARGETS[3] = (TARGETS[3][0], ed50_utm60, f"+proj=utm +zone=60 +ellps=intl +towgs84={towgs84} +type=crs", False)
# Past 10 radians (572.96 degrees) PROJ's projections refuse a longitude and its geographic steps do not:
# ours refuse it everywhere.
LIMIT = math.degrees(10.0)
LONGITUDES = [179.9999, -179.9999, 180.0, -180.0, 181.0, -181.0, -540.0, 540.0, 572.0, -580.0]
LATITUDES = [50.0, -50.0]
POINTS = [(lon, lat) for lon in LONGITUDES for lat in LATITUDES]
failures = []


def proj(target):
    # The source is WGS 84 in two dimensions, as ours: PROJ writes the height as given, as ours does.
    transformer = pyproj.Transformer.from_crs("EPSG:4326", target, always_xy=True)
    answers = []
    for lon, lat in POINTS:
        answer = transformer.transform(lon, lat, 0.0)
        answers.append(answer if all(math.isfinite(v) for v in answer) else None)
    return answers


def ours(target, with_height):
    lines = "".join(f"{lon!r} {lat!r}{' 0' if with_height else ''}\n" for lon, lat in POINTS)
    run = subprocess.run([program, "@" + os.path.join(folder, "wgs84.wkt"), target], input=lines,
                         capture_output=True, text=True)
    answers = run.stdout.splitlines()
    if len(answers) != len(POINTS):
        failures.append(f"{len(answers)} answers to {len(POINTS)} points: {run.stderr}")
        return [None] * len(POINTS)
    return [tuple(float(v) for v in a.split()) if a[0] in "-0123456789" else None for a in answers]


for name, target, reference, geographic in TARGETS:
    expected = proj(reference)
    for with_height in (False, True):
        label = f"{name}, {'with' if with_height else 'without'} a height"
        for point, got, want in zip(POINTS, ours(target, with_height), expected):
            if abs(point[0]) > LIMIT:
                if got is not None:
                    failures.append(f"{label} at {point}: ours {got} beyond 10 radians")
                continue
            if want is None or got is None:
                if (want is None) != (got is None):
                    failures.append(f"{label} at {point}: ours {got}, PROJ's {want}")
                continue
            if geographic:
                # Whole turns apart is the same place (PROJ passes a longitude through a step that leaves it as
                # it is), but ours must lie within a half turn.
                d = abs(got[0] - want[0]) % 360.0
                off = [min(d, 360.0 - d) if abs(got[0]) <= 180.0 else math.inf, abs(got[1] - want[1])]
                tolerance = 1e-8
            else:
                off = [abs(got[0] - want[0]), abs(got[1] - want[1])]
                tolerance = 1e-3
            if max(off) > tolerance or (with_height and abs(got[2] - want[2]) > 1e-3):
                failures.append(f"{label} at {point}: ours {got}, PROJ's {want}")
    print(f"{name}: checked")

for failure in failures:
    print("FAILED:", failure)
print(f"{len(TARGETS) * 2 - len({f.split(' at ')[0] for f in failures})} passed, "
      f"{len({f.split(' at ')[0] for f in failures})} failed")
sys.exit(1 if failures else 0)
