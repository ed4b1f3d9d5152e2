#!/usr/bin/python3
"""Reference values of the geo2 operations from PROJ's cct (Debian proj-bin) and GeographicLib's CartConvert
(Debian geographiclib-tools).

Writes, one case per line, lengths in metres and angles in degrees:
  cart_reference.txt
    tool ellipsoid longitude latitude height X Y Z
      tool 1: cct +proj=cart, tool 2: CartConvert; ellipsoid by EPSG code (7030 WGS 84, 7004 Bessel 1841);
      a grid of longitudes, latitudes (the poles included) and heights
  helmert_reference.txt
    set convention exact X Y Z X' Y' Z'
      cct +proj=helmert with the parameter set of HELMERT_SETS (translations in metres, rotations in
      arc-seconds, scale difference in ppm); convention 0 coordinate frame, 1 position vector; exact 1 with
      +exact (the full rotation matrices), 0 with PROJ's small-angle matrix
Run with Debian's interpreter from this folder: /usr/bin/python3 make_operations_reference.py
"""
import subprocess

ELLIPSOIDS = [(7030, "WGS84", 6378137.0, 298.257223563), (7004, "bessel", 6377397.155, 299.1528128)]
LONGITUDES = [-180.0, -135.0, -90.0, -45.5, 0.0, 30.0, 90.0, 179.5, 180.0]
LATITUDES = [-90.0, -89.5, -60.0, -30.0, -0.0001, 0.0, 15.0, 45.0, 75.0, 89.9, 90.0]
HEIGHTS = [-1000.0, 0.0, 500.0, 10000.0]
HELMERT_SETS = [
    (1, (446.448, -125.157, 542.06), (0.15, 0.247, 0.842), -20.489),
    (2, (-87.0, -98.0, -121.0), (0.1, -0.2, 0.3), 1.5),
    (3, (0.0, 0.0, 0.0), (15.0, 24.7, 84.2), 0.0),
]
HELMERT_POINTS = [(6378137.0, 0.0, 0.0), (3909833.018, -147097.1376, 5020322.478),
                  (-1455023.9, 4559032.7, 4188350.5), (0.0, 0.0, -6356752.314245)]


def run(tool, args, text):
    return subprocess.run([tool] + args, input=text, capture_output=True, text=True, check=True).stdout


def version(tool):
    result = subprocess.run([tool, "--version"], capture_output=True, text=True)
    return (result.stdout + result.stderr).strip().splitlines()[0]


def numbers(line, count):
    return [float(v) for v in line.split()[:count]]


def cart_rows():
    grid = [(lon, lat, h) for lon in LONGITUDES for lat in LATITUDES for h in HEIGHTS]
    text = "".join("%r %r %r\n" % p for p in grid)
    rows = []
    for code, ellps, a, invf in ELLIPSOIDS:
        cct = run("cct", ["-d", "6", "+proj=cart", "+ellps=" + ellps], text).splitlines()
        # CartConvert reads latitude before longitude.
        cart = run("CartConvert", ["-p", "6", "-e", repr(a), "1/%r" % invf],
                   "".join("%r %r %r\n" % (lat, lon, h) for lon, lat, h in grid)).splitlines()
        for tool, lines in ((1, cct), (2, cart)):
            for point, line in zip(grid, lines):
                rows.append((tool, code) + point + tuple(numbers(line, 3)))
    return rows


def helmert_rows():
    text = "".join("%r %r %r\n" % p for p in HELMERT_POINTS)
    rows = []
    for number, t, r, s in HELMERT_SETS:
        for convention, name in ((0, "coordinate_frame"), (1, "position_vector")):
            for exact in (0, 1):
                args = ["-d", "6", "+proj=helmert", "+x=%r" % t[0], "+y=%r" % t[1], "+z=%r" % t[2],
                        "+rx=%r" % r[0], "+ry=%r" % r[1], "+rz=%r" % r[2], "+s=%r" % s, "+convention=" + name]
                out = run("cct", args + (["+exact"] if exact else []), text).splitlines()
                for point, line in zip(HELMERT_POINTS, out):
                    rows.append((number, convention, exact) + point + tuple(numbers(line, 3)))
    return rows


def write(name, header, rows):
    with open(name, "w") as out:
        for line in header:
            out.write("# " + line + "\n")
        for row in rows:
            out.write(" ".join(repr(v) for v in row) + "\n")


def main():
    tools = version("cct") + ", " + version("CartConvert")
    write("cart_reference.txt", ["from " + tools + " by make_operations_reference.py"], cart_rows())
    sets = ["set %d: T %r m, R %r arc-seconds, ds %r ppm" % (n, t, r, s) for n, t, r, s in HELMERT_SETS]
    write("helmert_reference.txt", ["from " + version("cct") + " by make_operations_reference.py"] + sets,
          helmert_rows())


main()
