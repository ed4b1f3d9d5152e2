#!/usr/bin/python3
"""Reference great-circle and rhumb-line results from GeographicLib's GeodSolve and RhumbSolve
(Debian geographiclib-tools) on a sphere of radius 10800 * 1852 / pi m, so that one nautical mile
is one arc minute.

Writes four files, one case per line, distances in nautical miles:
  great_circle_inverse.txt  lat1 lon1 lat2 lon2  azi1 azi2 distance
  great_circle_direct.txt   lat1 lon1 azi1 distance  lat2 lon2 azi2
  rhumb_inverse.txt         lat1 lon1 lat2 lon2  azi12 distance
  rhumb_direct.txt          lat1 lon1 azi12 distance  lat2 lon2
Run with Debian's interpreter: /usr/bin/python3 make_sphere_reference.py
"""
import math
import subprocess
import sys

import numpy as np

RADIUS = 10800.0 * 1852.0 / math.pi
SPHERE = ["-e", repr(RADIUS), "0", "-p", "10"]


def run(tool, args, lines):
    text = "".join(" ".join(repr(float(v)) for v in line) + "\n" for line in lines)
    out = subprocess.run([tool] + args + SPHERE, input=text, capture_output=True, text=True, check=True).stdout
    return [[float(v) for v in row.split()] for row in out.splitlines()]


def version(tool):
    return subprocess.run([tool, "--version"], capture_output=True, text=True).stdout.strip()


def pairs(rng, count):
    cases = []
    for _ in range(count):
        lat1 = rng.uniform(-90, 90)
        lat2 = rng.uniform(-90, 90)
        cases.append((lat1, rng.uniform(-180, 180), lat2, rng.uniform(-180, 180)))
    return cases


def special_pairs(rng):
    cases = []
    for _ in range(10):
        lat = rng.uniform(-89, 89)
        lon = rng.uniform(-179, 0)
        cases.append((lat, lon, -lat, lon + 180.0))                         # antipodes
        cases.append((lat, lon, -lat + 1e-5, lon + 180.0 - 2e-5))           # nearly antipodal
        cases.append((90.0, lon, lat, rng.uniform(-180, 180)))              # from the north pole
        cases.append((lat, lon, -90.0, rng.uniform(-180, 180)))             # to the south pole
        cases.append((lat, lon, rng.uniform(-89, 89), lon))                 # along a meridian
        cases.append((0.0, lon, 0.0, rng.uniform(-179, 179)))               # along the equator
        cases.append((lat, lon, lat + 1e-6, lon + 1e-6))                    # very short
    return cases


def write(name, header, rows):
    with open(name, "w") as out:
        out.write("# " + header + "\n")
        for row in rows:
            out.write(" ".join(repr(float(v)) for v in row) + "\n")


def main():
    rng = np.random.default_rng(20261213)
    header = "%s; %s; sphere radius %r m; made by make_sphere_reference.py" % (
        version("GeodSolve"), version("RhumbSolve"), RADIUS)

    inverse = pairs(rng, 300) + special_pairs(rng)
    result = run("GeodSolve", ["-i"], inverse)
    write("great_circle_inverse.txt", header,
          [list(p) + [r[0], r[1], r[2] / 1852.0] for p, r in zip(inverse, result)])

    direct = []
    for _ in range(300):
        direct.append((rng.uniform(-89.9, 89.9), rng.uniform(-180, 180), rng.uniform(0, 360),
                       rng.uniform(0, 10799)))
    for lat in (89.99, -89.99, 60.0, 0.0):
        direct.append((lat, 10.0, 135.0, 10799.9))                          # nearly round to the antipode
    result = run("GeodSolve", [], [(a, b, c, d * 1852.0) for a, b, c, d in direct])
    write("great_circle_direct.txt", header, [list(p) + r for p, r in zip(direct, result)])

    rhumb = []
    for lat1, lon1, lat2, lon2 in pairs(rng, 300):
        rhumb.append((max(-89.9, min(89.9, lat1)), lon1, max(-89.9, min(89.9, lat2)), lon2))
    for _ in range(10):
        lat = rng.uniform(-80, 80)
        lon = rng.uniform(-179, 0)
        rhumb.append((lat, lon, lat + 1e-6, lon + 30.0))                    # nearly east-west
        rhumb.append((lat, lon, rng.uniform(-80, 80), lon))                 # along a meridian
        rhumb.append((lat, lon, -lat, lon + 179.0))                         # far across
        rhumb.append((89.5, lon, 89.6, lon + 120.0))                        # near a pole
    result = run("RhumbSolve", ["-i"], rhumb)
    write("rhumb_inverse.txt", header, [list(p) + [r[0], r[1] / 1852.0] for p, r in zip(rhumb, result)])

    rhumb_direct = []
    for _ in range(300):
        azi = rng.uniform(0, 360)
        lat = rng.uniform(-80, 80)
        # Keep the destination latitude within +-85 degrees.
        room = (85.0 - lat if math.cos(math.radians(azi)) > 0 else lat + 85.0) * 60.0
        limit = room / max(abs(math.cos(math.radians(azi))), 1e-3)
        rhumb_direct.append((lat, rng.uniform(-180, 180), azi, rng.uniform(0, min(limit, 20000.0))))
    result = run("RhumbSolve", [], [(a, b, c, d * 1852.0) for a, b, c, d in rhumb_direct])
    write("rhumb_direct.txt", header, [list(p) + r[:2] for p, r in zip(rhumb_direct, result)])
    return 0


if __name__ == "__main__":
    sys.exit(main())
