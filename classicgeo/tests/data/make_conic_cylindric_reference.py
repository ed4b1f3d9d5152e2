#!/usr/bin/python3
"""Reference coordinates, convergence and scale of the classic Cassini-Soldner, American Polyconic,
Mercator, Hotine oblique Mercator, Lambert conformal conic and Albers projections from PROJ (Debian
proj-bin): cct forward, cct -I back from PROJ's own grid position, and proj -V for the meridian
convergence and the meridian (h) and parallel (k) scale.

Writes projection_reference.txt, one point per line, degrees and metres:
  type a 1/f  lat0 lon0 FE FN k0 p6 p7  lat lon  E N  lat_back lon_back  convergence h k
type and p1..p7 are the classic projection type code and its seven parameters (angles in degrees).
Run with Debian's interpreter from this folder: /usr/bin/python3 make_conic_cylindric_reference.py
"""
import re
import subprocess

ELLIPSOIDS = {
    "intl": (6378388.0, 297.0),
    "clrk66": (6378206.4, 294.978698213898),
    "bessel": (6377397.155, 299.1528128),
    "krass": (6378245.0, 298.3),
    "GRS80": (6378137.0, 298.257222101),
    "evrst67": (6377298.556, 300.8017),
}


def span(lo, hi, count):
    return [lo + (hi - lo) * i / (count - 1) for i in range(count)]


# Cassini within 1 degree of its central meridian and 35 degrees of the equator, the polyconic within 8
# degrees of latitude of its origin: beyond, their series (the meridian arc to e^6, the Cassini inverse to
# the fifth power of the distance from the central meridian) part from PROJ by more than 1e-9 degree.
# (type, ellipsoid, (lat0, lon0, FE, FN, k0, p6, p7), PROJ definition, latitudes, longitudes)
CASES = [
    (8, "intl", (10.5, -61.25, 100000, 200000, 1, 0, 0),
     "+proj=cass +lat_0=10.5 +lon_0=-61.25 +x_0=100000 +y_0=200000", span(6, 15, 6), span(-62.25, -60.25, 6)),
    (8, "clrk66", (-30, 25, 0, 0, 1, 0, 0), "+proj=cass +lat_0=-30 +lon_0=25", span(-34, -22, 6), span(24, 26, 6)),
    (17, "clrk66", (0, -54, 5000000, 10000000, 1, 0, 0),
     "+proj=poly +lat_0=0 +lon_0=-54 +x_0=5000000 +y_0=10000000", span(-30, 5, 6), span(-60, -48, 6)),
    (17, "clrk66", (30, -96, 0, 0, 1, 0, 0), "+proj=poly +lat_0=30 +lon_0=-96", span(22, 38, 6), span(-110, -82, 6)),
    (7, "bessel", (0, 110, 3900000, 900000, 0.997, 0, 0),
     "+proj=merc +k_0=0.997 +lon_0=110 +x_0=3900000 +y_0=900000", span(-70, 70, 6), span(60, 170, 6)),
    (7, "krass", (42, 51, 0, 0, 1, 0, 0), "+proj=merc +lat_ts=42 +lon_0=51", span(-70, 70, 6), span(0, 100, 6)),
    (9, "evrst67", (4, 115, 590476.87, 442857.65, 0.99984, 53.31582047222222, 53.13010236111111),
     "+proj=omerc +lat_0=4 +lonc=115 +alpha=53.31582047222222 +gamma=53.13010236111111 +k=0.99984"
     " +x_0=590476.87 +y_0=442857.65", span(0, 8, 6), span(109, 120, 6)),
    (13, "GRS80", (57, -133.6666666666667, 5000000, -5000000, 0.9999, -36.86989764583333, -36.86989764583333),
     "+proj=omerc +no_uoff +lat_0=57 +lonc=-133.6666666666667 +alpha=-36.86989764583333"
     " +gamma=-36.86989764583333 +k=0.9999 +x_0=5000000 +y_0=-5000000", span(54, 60, 6), span(-142, -128, 6)),
    (9, "intl", (-20, 47, 400000, 800000, 0.9995, 30, 30),
     "+proj=omerc +lat_0=-20 +lonc=47 +alpha=30 +gamma=30 +k=0.9995 +x_0=400000 +y_0=800000",
     span(-26, -12, 6), span(43, 51, 6)),
    (5, "clrk66", (18, -77, 250000, 150000, 1, 18, 0),
     "+proj=lcc +lat_1=18 +lat_0=18 +lon_0=-77 +k_0=1 +x_0=250000 +y_0=150000", span(14, 22, 6),
     span(-81, -73, 6)),
    (5, "GRS80", (-35, 145, 400000, 600000, 0.9998, -35, 0),
     "+proj=lcc +lat_1=-35 +lat_0=-35 +lon_0=145 +k_0=0.9998 +x_0=400000 +y_0=600000", span(-45, -25, 6),
     span(135, 155, 6)),
    (6, "clrk66", (27.83333333333333, -99, 609601.2192024384, 0, 1, 28.38333333333333, 30.28333333333333),
     "+proj=lcc +lat_0=27.83333333333333 +lon_0=-99 +lat_1=28.38333333333333 +lat_2=30.28333333333333"
     " +x_0=609601.2192024384", span(25, 33, 6), span(-104, -94, 6)),
    (6, "GRS80", (-32, 135, 1000000, 2000000, 1, -18, -36),
     "+proj=lcc +lat_0=-32 +lon_0=135 +lat_1=-18 +lat_2=-36 +x_0=1000000 +y_0=2000000", span(-44, -10, 6),
     span(110, 155, 6)),
    (22, "clrk66", (43.31666666666667, -84.33333333333333, 609601.2192024384, 0, 1, 44.18333333333333, 45.7),
     "+proj=lcc +lat_0=43.31666666666667 +lon_0=-84.33333333333333 +lat_1=44.18333333333333 +lat_2=45.7"
     " +x_0=609601.2192024384 +k_0=1.0000382", span(41, 47, 6), span(-88, -82, 6)),
    (19, "clrk66", (23, -96, 0, 0, 1, 29.5, 45.5), "+proj=aea +lat_0=23 +lon_0=-96 +lat_1=29.5 +lat_2=45.5",
     span(25, 50, 6), span(-125, -67, 6)),
    (19, "GRS80", (0, 132, 0, 0, 1, -18, -36), "+proj=aea +lat_0=0 +lon_0=132 +lat_1=-18 +lat_2=-36",
     span(-44, -10, 6), span(112, 154, 6)),
]


def run(args, text):
    return subprocess.run(args, input=text, capture_output=True, text=True, check=True).stdout


def rows(out):
    return [[float(v) for v in line.split()] for line in out.splitlines() if line.strip()]


def version():
    result = subprocess.run(["cct", "--version"], capture_output=True, text=True)
    return (result.stdout + result.stderr).strip().splitlines()[0]


def distortion(definition, points):
    """Convergence (degrees), h and k of each point from proj -V."""
    text = "".join("%r %r\n" % (lon, lat) for lat, lon in points)
    out = run(["proj", "-V"] + definition.split(), text)
    conv = [float(v) for v in re.findall(r"Convergence : .*\[ *([-0-9.e+]+) *\]", out)]
    h = [float(v) for v in re.findall(r"Meridian scale \(h\) *: *([-0-9.e+]+)", out)]
    k = [float(v) for v in re.findall(r"Parallel scale \(k\) *: *([-0-9.e+]+)", out)]
    assert len(conv) == len(h) == len(k) == len(points), definition
    return zip(conv, h, k)


def main():
    with open("projection_reference.txt", "w") as out:
        out.write("# %s; made by make_conic_cylindric_reference.py\n" % version())
        for type_code, name, params, proj, lats, lons in CASES:
            a, rf = ELLIPSOIDS[name]
            definition = "%s +a=%r +rf=%r" % (proj, a, rf)
            points = [(lat, lon) for lat in lats for lon in lons]
            fwd = rows(run(["cct", "-d", "6"] + definition.split(),
                           "".join("%r %r 0 0\n" % (lon, lat) for lat, lon in points)))
            back = rows(run(["cct", "-I", "-d", "12"] + definition.split(),
                            "".join("%r %r 0 0\n" % (p[0], p[1]) for p in fwd)))
            for (lat, lon), f, b, (conv, h, k) in zip(points, fwd, back, distortion(definition, points)):
                row = (type_code, a, rf) + tuple(params) + (lat, lon, f[0], f[1], b[1], b[0], conv, h, k)
                out.write(" ".join(repr(float(v)) for v in row) + "\n")


if __name__ == "__main__":
    main()
