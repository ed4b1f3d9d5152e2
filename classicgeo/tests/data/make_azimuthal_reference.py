#!/usr/bin/python3
"""Reference coordinates, convergence and scale of the azimuthal, equirectangular, tangent plane and
New Zealand Map Grid projections from PROJ (Debian proj-bin).

Writes one table per projection, one point per line, degrees and metres:
  lat lon  E N  convergence_deg  meridian_scale
The tangent plane table holds lat lon h  E N up instead (no convergence or scale: they are constants).
Run with Debian's interpreter from this folder: /usr/bin/python3 make_azimuthal_reference.py
"""
import math
import re
import subprocess

# name, PROJ definition, latitudes, longitudes
TABLES = [
    ("sterea_reference.txt",
     "+proj=sterea +lat_0=52.15616055555555 +lon_0=5.38763888888889 +k=0.9999079 +x_0=155000 "
     "+y_0=463000 +ellps=bessel",
     (50.5, 51.25, 52.0, 52.15616055555555, 52.5, 53.0, 53.7),
     (3.2, 4.0, 5.0, 5.38763888888889, 6.0, 7.0, 7.3)),
    ("stere_north_reference.txt",
     "+proj=stere +lat_0=90 +lat_ts=90 +lon_0=0 +k=0.994 +x_0=2000000 +y_0=2000000 +ellps=WGS84",
     (60.0, 70.0, 80.0, 89.5),
     (-180.0, -135.0, -44.0, 0.0, 10.0, 90.0, 179.0)),
    ("stere_north_ts_reference.txt",
     "+proj=stere +lat_0=90 +lat_ts=70 +lon_0=-45 +x_0=0 +y_0=0 +ellps=WGS84",
     (60.0, 70.0, 80.0, 89.5),
     (-180.0, -135.0, -44.0, 0.0, 10.0, 90.0, 179.0)),
    ("stere_south_reference.txt",
     "+proj=stere +lat_0=-90 +lat_ts=-71 +lon_0=70 +x_0=6000000 +y_0=6000000 +ellps=WGS84",
     (-60.0, -71.0, -80.0, -89.5),
     (-180.0, -110.0, 0.0, 70.0, 120.0, 179.0)),
    ("laea_reference.txt",
     "+proj=laea +lat_0=52 +lon_0=10 +x_0=4321000 +y_0=3210000 +ellps=GRS80",
     (35.0, 45.0, 50.0, 52.0, 55.0, 60.0, 70.0),
     (-10.0, 0.0, 5.0, 10.0, 15.0, 20.0, 30.0)),
    ("laea_north_reference.txt",
     "+proj=laea +lat_0=90 +lon_0=-40 +x_0=0 +y_0=0 +ellps=WGS84",
     (45.0, 60.0, 75.0, 89.0),
     (-180.0, -100.0, -40.0, 0.0, 60.0, 150.0)),
    ("laea_south_reference.txt",
     "+proj=laea +lat_0=-90 +lon_0=0 +x_0=0 +y_0=0 +ellps=WGS84",
     (-45.0, -60.0, -75.0, -89.0),
     (-180.0, -100.0, -40.0, 0.0, 60.0, 150.0)),
    ("eqc_reference.txt",
     "+proj=eqc +lat_ts=30 +lat_0=10 +lon_0=-60 +x_0=100000 +y_0=200000 +R=6371000",
     (-80.0, -30.0, 0.0, 10.0, 45.0, 85.0),
     (-179.0, -120.0, -60.0, 0.0, 60.0, 100.0)),
    ("nzmg_reference.txt",
     "+proj=nzmg +lat_0=-41 +lon_0=173 +x_0=2510000 +y_0=6023150 +ellps=intl",
     (-34.0, -36.5, -39.0, -41.5, -44.0, -46.5, -47.5),
     (166.0, 168.5, 171.0, 173.5, 176.0, 178.5)),
]

# The tangent plane: ENU at the origin from PROJ's topocentric conversion, then our false origin and
# grid orientation applied to PROJ's east and north.
TANGENT_ORIGIN = (52.0, 4.5, 40.0)
TANGENT_FE, TANGENT_FN, TANGENT_ALPHA = 150.0, -250.0, math.radians(30.0)


def run(tool, args, text):
    return subprocess.run([tool] + args, input=text, capture_output=True, text=True, check=True).stdout


def version():
    result = subprocess.run(["cct", "--version"], capture_output=True, text=True)
    return (result.stdout + result.stderr).strip().splitlines()[0]


def table(definition, points):
    text = "".join("%r %r\n" % (lon, lat) for lat, lon in points)
    grid = [[float(v) for v in row.split()] for row in
            run("proj", ["-f", "%.6f"] + definition.split(), text).splitlines()]
    verbose = run("proj", ["-V"] + definition.split(), text)
    convergence = [float(v) for v in re.findall(r"Convergence :.*\[ *(\S+) *\]", verbose)]
    scale = [float(v) for v in re.findall(r"Meridian scale \(h\) : *(\S+)", verbose)]
    assert len(grid) == len(convergence) == len(scale) == len(points)
    return [(lat, lon, g[0], g[1], c, s) for (lat, lon), g, c, s in zip(points, grid, convergence, scale)]


def tangent():
    lat0, lon0, h0 = TANGENT_ORIGIN
    points = [(lat0 + dlat, lon0 + dlon, h) for dlat in (-0.2, -0.01, 0.0, 0.03, 0.5)
              for dlon in (-0.3, 0.0, 0.02, 0.4) for h in (-10.0, 40.0, 500.0)]
    definition = ("+proj=pipeline +step +proj=cart +ellps=GRS80 +step +proj=topocentric +ellps=GRS80 "
                  "+lat_0=%r +lon_0=%r +h_0=%r" % (lat0, lon0, h0))
    text = "".join("%r %r %r 0\n" % (lon, lat, h) for lat, lon, h in points)
    enu = [[float(v) for v in row.split()] for row in run("cct", ["-d", "6"] + definition.split(), text).splitlines()
           if row.strip()]
    rows = []
    c, s = math.cos(TANGENT_ALPHA), math.sin(TANGENT_ALPHA)
    for (lat, lon, h), (e, n, u, _) in zip(points, enu):
        e, n = e - TANGENT_FE, n - TANGENT_FN
        rows.append((lat, lon, h, c * e - s * n, c * n + s * e, u))
    return rows


def write(name, rows, note):
    with open(name, "w") as out:
        out.write("# %s; %s; made by make_azimuthal_reference.py\n" % (version(), note))
        for row in rows:
            out.write(" ".join(repr(float(v)) for v in row) + "\n")


def main():
    for name, definition, lats, lons in TABLES:
        write(name, table(definition, [(lat, lon) for lat in lats for lon in lons]), definition)
    write("tangent_reference.txt", tangent(),
          "topocentric GRS80 origin %r, false origin %r %r, orientation 30 deg" %
          (TANGENT_ORIGIN, TANGENT_FE, TANGENT_FN))


if __name__ == "__main__":
    main()
