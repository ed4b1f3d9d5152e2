#!/usr/bin/python3
"""Reference geocentric conversions and geodesics on WGS 84 from GeographicLib's CartConvert and
GeodSolve (Debian geographiclib-tools).

Writes three files, one case per line, angles in degrees, lengths in metres:
  cartesian_reference.txt  lat lon h  X Y Z            (CartConvert, geographic to geocentric)
  geodesic_reference.txt   lat1 lon1 lat2 lon2  azi1 azi2 s12
                           (GeodSolve -i; azi2 is the forward azimuth at the second point)
  geodesic_edge_reference.txt  the same columns for the hard inverse problems: nearly antipodal points,
                           long equatorial lines, lines of a millimetre to a few metres, poles, +-180
  geodesic_direct_edge_reference.txt  lat1 lon1 azi1 s12  lat2 lon2 azi2
                           (GeodSolve; the hard direct problems: from and over a pole, along the equator
                           beyond half of it, lines of a micrometre)
Run with Debian's interpreter from this folder: /usr/bin/python3 make_geodesy_reference.py
"""
import random
import subprocess


def run(tool, args, lines):
    text = "".join(" ".join(repr(float(v)) for v in line) + "\n" for line in lines)
    out = subprocess.run([tool] + args, input=text, capture_output=True, text=True, check=True).stdout
    return [[float(v) for v in row.split()] for row in out.splitlines()]


def version(tool):
    return subprocess.run([tool, "--version"], capture_output=True, text=True).stdout.strip()


def write(name, header, rows):
    with open(name, "w") as out:
        out.write("# " + header + "\n")
        for row in rows:
            out.write(" ".join(repr(float(v)) for v in row) + "\n")


def cartesian_cases():
    latitudes = [-90.0, -89.9999, -60.0, -45.0, -1e-4, 0.0, 1e-4, 30.0, 45.0, 52.5, 89.9, 89.9999, 90.0]
    longitudes = [-180.0, -90.0, 0.0, 4.5, 179.99]
    heights = [-100.0, 0.0, 1000.0, 100000.0]
    return [(lat, lon, h) for lat in latitudes for lon in longitudes for h in heights]


def geodesic_cases(rng):
    cases = [
        (0.0, 0.0, 0.0, 1.0),              # along the equator
        (10.0, 5.0, 20.0, 5.0),            # along a meridian
        (-30.0, 20.0, 40.0, 20.0),         # a meridian across the equator
        (52.0, 4.0, -33.0, 151.0),         # long haul
        (0.0, 0.0, 0.0, 179.0),            # long equatorial arc
        (60.0, -170.0, 60.0, 170.0),       # across the antimeridian
        (89.0, 0.0, 89.0, 180.0),          # over the north pole
        (-45.0, 10.0, 44.0, -169.0),       # near-antipodal
        (30.0, 0.0, -29.5, 179.0),         # near-antipodal
        (20.0, 0.0, -10.0, 170.0),
        (0.0, 0.0, 5.0, 175.0),
    ]
    for _ in range(12):                    # short: a metre to a kilometre
        lat, lon = rng.uniform(-85, 85), rng.uniform(-180, 180)
        d = 10 ** rng.uniform(-5, -2)
        cases.append((lat, lon, lat + rng.uniform(-d, d), lon + rng.uniform(-d, d)))
    for _ in range(12):                    # medium: up to a few hundred kilometres
        lat, lon = rng.uniform(-80, 80), rng.uniform(-180, 180)
        cases.append((lat, lon, lat + rng.uniform(-3, 3), lon + rng.uniform(-3, 3)))
    for _ in range(15):                    # anywhere on the globe
        cases.append((rng.uniform(-89, 89), rng.uniform(-180, 180), rng.uniform(-89, 89), rng.uniform(-180, 180)))
    return cases


def geodesic_edge_cases():
    return [
        # nearly antipodal, on and off the equator
        (0.0, 0.0, 0.0, 179.5), (0.0, 0.0, 0.5, 179.7), (0.0, 0.0, -0.0001, 179.99), (0.0, 0.0, 0.0, 180.0),
        (-30.0, 0.0, 29.9, 179.8), (1.0, 0.0, -1.0, 179.9), (45.0, 0.0, -45.0, 180.0), (45.0, 0.0, -44.8, 179.6),
        (-0.3, 10.0, 0.2, -170.2), (10.0, -60.0, -10.1, 119.95), (60.0, 30.0, -59.99, -150.01),
        (0.0001, 0.0, -0.0001, 179.999), (30.0, 0.0, -29.5, 179.0),
        # along the equator, short of and beyond the half circumference
        (0.0, 0.0, 0.0, 179.6), (0.0, 0.0, 0.0, -179.7), (0.0, 10.0, 0.0, 189.5), (0.0, 0.0, 0.0, 90.0),
        # a millimetre to a few metres, also next to a pole
        (30.0, 0.0, 30.0 + 8.3e-9, 3.9e-9), (-12.0, 100.0, -12.0 + 2e-9, 100.0 + 1e-8),
        (89.99999, 0.0, 89.99999 + 1e-5, 45.0), (89.99999, 0.0, 89.999995, 170.0), (-89.99999, 10.0, -89.99998, -100.0),
        (52.0, 4.0, 52.0 + 1e-7, 4.0 + 1e-7),
        # poles and across +-180 and beyond
        (90.0, 0.0, -90.0, 0.0), (90.0, 0.0, 89.99999, 120.0), (-90.0, 0.0, 10.0, 20.0), (90.0, 30.0, 45.0, -150.0),
        (10.0, 179.9999, 10.0001, -179.9999), (10.0, 540.0, 11.0, -181.0), (-20.0, -180.0, -20.0, 180.0),
    ]


def geodesic_direct_edge_cases():
    return [
        # from a pole, and over one
        (90.0, 0.0, 0.0, 1000000.0), (-90.0, 10.0, 180.0, 1000000.0), (80.0, 17.188733853924695, 0.0, 3000000.0),
        (-85.0, -170.0, 180.0, 2500000.0), (89.99999, 30.0, 0.0, 10.0), (45.0, 0.0, 0.0, 20003931.4586),
        # along the equator, up to and beyond half of it
        (0.0, 0.0, 90.0, 20000000.0), (0.0, 0.0, 270.0, 20000000.0), (0.0, 170.0, 90.0, 30000000.0),
        (0.0, 0.0, 90.0, 1000.0),
        # a micrometre to a millimetre
        (10.0, 20.0, 33.0, 1e-06), (10.0, 20.0, 213.0, 1e-06), (-60.0, -120.0, 301.5, 1e-05), (52.0, 4.0, 1.0, 0.001),
        # long lines across the antimeridian
        (60.0, 170.0, 80.0, 3000000.0), (-30.0, -175.0, 250.0, 15000000.0),
    ]


def main():
    rng = random.Random(20261213)
    cart = cartesian_cases()
    xyz = run("CartConvert", ["-p", "10"], cart)
    write("cartesian_reference.txt", "%s; WGS 84; made by make_geodesy_reference.py" % version("CartConvert"),
          [c + tuple(r) for c, r in zip(cart, xyz)])

    geo = geodesic_cases(rng)
    result = run("GeodSolve", ["-i", "-p", "10"], geo)
    write("geodesic_reference.txt", "%s; WGS 84; made by make_geodesy_reference.py" % version("GeodSolve"),
          [c + tuple(r) for c, r in zip(geo, result)])

    # Fixed decimals: GeodSolve does not read an exponent in an angle.
    edge = [tuple(float("%.12f" % v) for v in case) for case in geodesic_edge_cases()]
    text = "".join(" ".join("%.12f" % v for v in case) + "\n" for case in edge)
    out = subprocess.run(["GeodSolve", "-i", "-p", "12"], input=text, capture_output=True, text=True,
                         check=True).stdout
    result = [[float(v) for v in row.split()] for row in out.splitlines()]
    write("geodesic_edge_reference.txt", "%s; WGS 84; made by make_geodesy_reference.py" % version("GeodSolve"),
          [c + tuple(r) for c, r in zip(edge, result)])

    direct = geodesic_direct_edge_cases()
    text = "".join(" ".join("%.12f" % v for v in case) + "\n" for case in direct)
    out = subprocess.run(["GeodSolve", "-p", "12"], input=text, capture_output=True, text=True, check=True).stdout
    result = [[float(v) for v in row.split()] for row in out.splitlines()]
    write("geodesic_direct_edge_reference.txt",
          "%s; WGS 84; made by make_geodesy_reference.py" % version("GeodSolve"),
          [c + tuple(r) for c, r in zip(direct, result)])


if __name__ == "__main__":
    main()
