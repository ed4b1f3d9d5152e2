#!/usr/bin/python3
"""Checks vek_wkt_convert between geocentric X Y Z and geographic or projected systems against PROJ's cs2cs.

usage: wkt_convert_geocentric_check.py VEK_WKT_CONVERT WKT_FOLDER

WGS 84 geocentric (EPSG:4978) to and from WGS 84 geographic and UTM zone 31N, with ellipsoidal heights, over
points of the whole globe (poles, antimeridian, heights from -500 m to 100 km; UTM within 45 degrees of its
meridian): ours agrees with cs2cs (EPSG:4979, latitude first, and EPSG:32631 with heights) within a
millimetre both ways, and every answer comes back to its start. The centre of the earth, where every
latitude holds, is refused or comes back.
"""
import math
import os
import subprocess
import sys

program, folder = sys.argv[1], sys.argv[2]
geocentric = "@" + os.path.join(folder, "wgs84_geocentric.wkt")
geographic = "@" + os.path.join(folder, "wgs84.wkt")
utm31 = "@" + os.path.join(folder, "wgs84_utm31.wkt")

POINTS = [(lon, lat, h) for lon in (-180.0, -135.5, -90.0, -3.25, 0.0, 3.0, 45.0, 179.999)
          for lat in (-90.0, -89.999, -60.0, -1e-9, 0.0, 33.3, 52.0, 89.999, 90.0)
          for h in (-500.0, 0.0, 123.4567, 1e5)]


def rows(text):
    result = []
    for line in text.splitlines():
        try:
            values = tuple(float(v) for v in line.split()[:3])
        except ValueError:
            values = ()
        result.append(values if len(values) == 3 and all(math.isfinite(v) for v in values) else None)
    return result


def ours(source, target, points):
    text = "".join(f"{x!r} {y!r} {z!r}\n" for x, y, z in points)
    done = subprocess.run([program, source, target], input=text, capture_output=True, text=True)
    result = rows(done.stdout)
    assert len(result) == len(points), done.stderr
    return result


def cs2cs(source, target, points):
    text = "".join(f"{x!r} {y!r} {z!r}\n" for x, y, z in points)
    done = subprocess.run(["cs2cs", "-f", "%.10f", source, target], input=text, capture_output=True,
                          text=True)
    result = rows(done.stdout)
    assert len(result) == len(points), done.stderr
    return result


def metres(a, b, geographic_points):
    if not geographic_points:
        return math.dist(a, b)
    along = math.radians(a[1] - b[1]) * 6378137.0
    across = math.radians((a[0] - b[0] + 180.0) % 360.0 - 180.0) * 6378137.0 * math.cos(math.radians(b[1]))
    return math.hypot(along, across, a[2] - b[2])


failures = []
checked = 0
swap = lambda points: [(p[1], p[0], p[2]) if p else None for p in points]
# The zone's grid, where a place has one grid point (far from it the grid repeats past the poles).
in_zone = [p for p in POINTS if abs(p[0] - 3.0) <= 45.0 and abs(p[1]) < 89.0]
utm_grid = ours(geographic, utm31, in_zone)
for label, system, points, proj_system, latitude_first in (
        ("WGS 84 geographic", geographic, POINTS, "EPSG:4979", True),
        ("UTM zone 31N", utm31, utm_grid, "EPSG:32631", False)):
    is_geographic = latitude_first
    xyz = ours(system, geocentric, points)
    expected = cs2cs(proj_system, "EPSG:4978", swap(points) if latitude_first else points)
    back = ours(geocentric, system, [p for p in xyz if p is not None])
    back_of = iter(back)
    reference = cs2cs("EPSG:4978", proj_system, [e for e in expected if e is not None])
    reference = swap(reference) if latitude_first else reference
    reference_of = iter(reference)
    for point, got, wanted in zip(points, xyz, expected):
        checked += 1
        if got is None or wanted is None or math.dist(got, wanted) > 1e-3:
            failures.append(f"{label} {point}: to geocentric gave {got}; PROJ gives {wanted}")
            continue
        returned, proj_returned = next(back_of), next(reference_of)
        if returned is None or metres(returned, point, is_geographic) > 1e-3:
            failures.append(f"{label} {point}: {got} goes back to {returned}")
        elif proj_returned is not None and metres(returned, proj_returned, is_geographic) > 1e-3:
            failures.append(f"{label} {got}: from geocentric gave {returned}; PROJ gives {proj_returned}")

# The centre of the earth has every latitude: whichever is given must lead back to it.
centre = ours(geocentric, geographic, [(0.0, 0.0, 0.0)])[0]
again = ours(geographic, geocentric, [centre])[0] if centre is not None else None
if again is not None and math.dist(again, (0.0, 0.0, 0.0)) > 1e-3:
    failures.append(f"the centre of the earth gave {centre}, which goes back to {again}")

print(f"{checked} points checked")
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
