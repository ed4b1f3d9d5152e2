#!/usr/bin/python3
"""Reference values of the geo2 Helmert transformations from PROJ's cct (Debian proj-bin).

Writes transformation_reference.txt, one case per line, lengths in metres and angles in degrees:
  1 set direction longitude latitude height longitude' latitude' height'
      geographic ED50 (International 1924) to WGS 84 through cct's pipeline cart, helmert, inv cart;
      direction 0 forward, 1 inverse (cct -I, from WGS 84 back to ED50); SEVEN_PARAMETER_SETS by number
  2 convention X Y Z X' Y' Z'
      geocentric, cct +proj=molobadekas with MOLODENSKY_BADEKAS; convention 0 coordinate frame, 1 position vector
  3 epoch X Y Z X' Y' Z'
      geocentric, cct +proj=helmert with the reference values and rates of TIME_DEPENDENT at t_epoch
      REFERENCE_EPOCH, the point given at the epoch
  4 abridged longitude latitude height longitude' latitude' height'
      geographic, cct +proj=molodensky from International 1924 with MOLODENSKY's translations and the
      differences of the WGS 84 ellipsoid; abridged 1 with +abridged
  5 0 longitude latitude height longitude' latitude' height'
      geographic, cct +proj=geogoffset with GEOGRAPHIC_OFFSETS (arc-seconds, metres)
Run with Debian's interpreter from this folder: /usr/bin/python3 make_transformation_reference.py
"""
import subprocess

# (number, translation m, rotation arc-seconds, scale difference ppm, convention)
SEVEN_PARAMETER_SETS = [
    (1, (-89.5, -93.8, -123.1), (0.0, 0.0, -0.156), 1.2, "position_vector"),
    (2, (-116.641, -56.931, -110.559), (0.893, 0.921, -0.917), -3.52, "coordinate_frame"),
]
# Europe, where ED50 is used, and points far from it: the antimeridian, both poles' surroundings, the
# southern hemisphere, the equator.
GEOGRAPHIC_POINTS = [(5.0, 52.0, 0.0), (-8.5, 40.25, 120.0), (24.0, 60.5, -30.0), (10.0, 35.0, 2500.0),
                     (179.99, -45.0, 0.0), (-179.99, 12.0, 50.0), (0.0, 89.99, 0.0), (45.0, -89.99, 10.0),
                     (120.0, 0.0, 0.0), (-70.0, -33.5, 500.0)]
MOLODENSKY_BADEKAS = ((-270.933, 115.599, -360.226), (-5.266, -1.238, 2.381), -5.109,
                      (2464351.59, 126775.59, 5783862.08))
TIME_DEPENDENT = ((0.0254, -0.0042, 0.0131), (0.00045, -0.0012, 0.00031), 1.28,
                  (0.0021, 0.0011, -0.0013), (0.00012, -0.00005, 0.0002), 0.11, "position_vector")
REFERENCE_EPOCH = 2010.0
MOLODENSKY = (-87.0, -98.0, -121.0)
INTL_A, INTL_F = 6378388.0, 1.0 / 297.0
WGS84_A, WGS84_F = 6378137.0, 1.0 / 298.257223563
GEOGRAPHIC_OFFSETS = (-5.43, 3.5, 12.25)
EPOCHS = [2010.0, 2015.5, 2024.75, 1995.0]
GEOCENTRIC_POINTS = [(3565285.0, 855949.0, 5201383.0), (6378137.0, 0.0, 0.0),
                     (-4052051.764, 4212836.015, -2545106.02), (0.0, 0.0, -6356752.314245)]


def run(args, text):
    return subprocess.run(["cct"] + args, input=text, capture_output=True, text=True, check=True).stdout


def version():
    result = subprocess.run(["cct", "--version"], capture_output=True, text=True)
    return (result.stdout + result.stderr).strip().splitlines()[0]


def numbers(line, count):
    return [float(v) for v in line.split()[:count]]


def seven_parameter_rows():
    text = "".join("%r %r %r\n" % p for p in GEOGRAPHIC_POINTS)
    rows = []
    for number, t, r, s, convention in SEVEN_PARAMETER_SETS:
        pipeline = ["-d", "10", "+proj=pipeline", "+step", "+proj=cart", "+ellps=intl", "+step", "+proj=helmert",
                    "+x=%r" % t[0], "+y=%r" % t[1], "+z=%r" % t[2], "+rx=%r" % r[0], "+ry=%r" % r[1],
                    "+rz=%r" % r[2], "+s=%r" % s, "+convention=" + convention, "+step", "+inv", "+proj=cart",
                    "+ellps=WGS84"]
        for direction, extra in ((0, []), (1, ["-I"])):
            out = run(extra + pipeline, text).splitlines()
            for point, line in zip(GEOGRAPHIC_POINTS, out):
                rows.append((1, number, direction) + point + tuple(numbers(line, 3)))
    return rows


def molodensky_badekas_rows():
    t, r, s, p = MOLODENSKY_BADEKAS
    text = "".join("%r %r %r\n" % q for q in GEOCENTRIC_POINTS)
    rows = []
    for convention, name in ((0, "coordinate_frame"), (1, "position_vector")):
        args = ["-d", "6", "+proj=molobadekas", "+x=%r" % t[0], "+y=%r" % t[1], "+z=%r" % t[2],
                "+rx=%r" % r[0], "+ry=%r" % r[1], "+rz=%r" % r[2], "+s=%r" % s, "+px=%r" % p[0],
                "+py=%r" % p[1], "+pz=%r" % p[2], "+convention=" + name]
        for q, line in zip(GEOCENTRIC_POINTS, run(args, text).splitlines()):
            rows.append((2, convention) + q + tuple(numbers(line, 3)))
    return rows


def time_dependent_rows():
    t, r, s, dt, dr, ds, convention = TIME_DEPENDENT
    args = ["-d", "6", "+proj=helmert", "+x=%r" % t[0], "+y=%r" % t[1], "+z=%r" % t[2], "+rx=%r" % r[0],
            "+ry=%r" % r[1], "+rz=%r" % r[2], "+s=%r" % s, "+dx=%r" % dt[0], "+dy=%r" % dt[1], "+dz=%r" % dt[2],
            "+drx=%r" % dr[0], "+dry=%r" % dr[1], "+drz=%r" % dr[2], "+ds=%r" % ds,
            "+t_epoch=%r" % REFERENCE_EPOCH, "+convention=" + convention]
    rows = []
    for epoch in EPOCHS:
        text = "".join("%r %r %r %r\n" % (q + (epoch,)) for q in GEOCENTRIC_POINTS)
        for q, line in zip(GEOCENTRIC_POINTS, run(args, text).splitlines()):
            rows.append((3, epoch) + q + tuple(numbers(line, 3)))
    return rows


def molodensky_rows():
    text = "".join("%r %r %r\n" % p for p in GEOGRAPHIC_POINTS)
    t = MOLODENSKY
    args = ["-d", "10", "+proj=molodensky", "+a=%r" % INTL_A, "+rf=297", "+dx=%r" % t[0], "+dy=%r" % t[1],
            "+dz=%r" % t[2], "+da=%r" % (WGS84_A - INTL_A), "+df=%r" % (WGS84_F - INTL_F)]
    rows = []
    for abridged, extra in ((0, []), (1, ["+abridged"])):
        for point, line in zip(GEOGRAPHIC_POINTS, run(args + extra, text).splitlines()):
            rows.append((4, abridged) + point + tuple(numbers(line, 3)))
    return rows


def geographic_offset_rows():
    text = "".join("%r %r %r\n" % p for p in GEOGRAPHIC_POINTS)
    lon, lat, h = GEOGRAPHIC_OFFSETS
    args = ["-d", "10", "+proj=geogoffset", "+dlon=%r" % lon, "+dlat=%r" % lat, "+dh=%r" % h]
    return [(5, 0) + point + tuple(numbers(line, 3))
            for point, line in zip(GEOGRAPHIC_POINTS, run(args, text).splitlines())]


def main():
    header = ["from cct: %s by make_transformation_reference.py" % version()]
    header += ["set %d: T %s m, R %s arc-seconds, ds %r ppm, %s" % (n, t, r, s, c)
               for n, t, r, s, c in SEVEN_PARAMETER_SETS]
    header += ["Molodensky-Badekas: T %s m, R %s arc-seconds, ds %r ppm, P %s m" % MOLODENSKY_BADEKAS]
    header += ["time-dependent at t_epoch %r: T %s m, R %s arc-seconds, ds %r ppm, rates %s m/yr, %s "
               "arc-seconds/yr, %r ppm/yr, %s" % ((REFERENCE_EPOCH,) + TIME_DEPENDENT)]
    header += ["Molodensky: International 1924 to WGS 84, T %s m" % (MOLODENSKY,)]
    header += ["geographic offsets: longitude %r, latitude %r arc-seconds, height %r m" % GEOGRAPHIC_OFFSETS]
    with open("transformation_reference.txt", "w") as out:
        for line in header:
            out.write("# " + line + "\n")
        for row in (seven_parameter_rows() + molodensky_badekas_rows() + time_dependent_rows() +
                    molodensky_rows() + geographic_offset_rows()):
            out.write(" ".join(repr(v) for v in row) + "\n")


main()
