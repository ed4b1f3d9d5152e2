#!/usr/bin/python3
"""Reference values of the geo2 map projections and geodesics from PROJ's cct and proj (Debian proj-bin)
and GeographicLib's GeodSolve and TransverseMercatorProj (Debian geographiclib-tools).

Writes projection_reference.txt, one case per line, lengths in metres and angles in degrees:
  1 set longitude latitude easting northing
      cct with the PROJ definition TMERC_SETS[set] (PROJ's tmerc: Poder/Engsager's exact series)
  2 set longitude latitude easting northing gamma k
      TransverseMercatorProj (exact TM, WGS 84) with the central meridian and scale of EXACT_SETS[set],
      false origin 0; gamma the convergence in degrees, k the point scale
  3 set longitude latitude h k
      proj -S with TMERC_SETS[set] (six significant digits): h the meridian scale, k the parallel scale
  4 0 longitude1 latitude1 longitude2 latitude2 distance azimuth1
      GeodSolve -i on WGS 84
  5 set longitude latitude easting northing
      cct with the PROJ definition MERC_SETS[set] (merc and webmerc)
  6 set longitude latitude easting northing
      cct with the PROJ definition LCC_SETS[set]; the pole at the cone's apex, not the other one
  7 set longitude latitude easting northing
      cct with the PROJ definition STERE_SETS[set] (sterea and stere), away from the antipode of the origin
  8 set longitude latitude easting northing
      cct with the PROJ definition AEA_SETS[set]: northern, southern and equator-crossing cones
  9 set longitude latitude easting northing
      cct with the PROJ definition LAEA_SETS[set]: oblique, both polar aspects and a sphere, away from the
      antipode of the origin
  10 set longitude latitude easting northing
      cct with the PROJ definition EQC_SETS[set] (PROJ's eqc is the spherical form, of radius a on an
      ellipsoid)
  11 set longitude latitude easting northing
      the ellipsoidal form on ELLIPSOIDAL_EQC_SETS[set] (a, 1/f, central meridian, standard parallel): the
      northing is the meridian distance from the equator by GeodSolve -i, the easting the radius of the
      standard parallel times the longitude difference
  12 set longitude latitude easting northing
      cct with the PROJ definition CASS_SETS[set], within 5 degrees of the central meridian where the
      expansions hold
  21 set longitude latitude easting northing
      cct with the PROJ definition POLY_SETS[set], within 80 degrees of the central meridian (farther, the
      reverse's arcsine misses the meridians of the high latitudes, in PROJ too)
  22 1 longitude latitude easting northing
      cct with PROJ's nzmg (the defining grid) over NZMG_LONGITUDES and NZMG_LATITUDES, the Chatham Islands
      across the antimeridian
  23 set longitude latitude easting northing
      cct with the PROJ definition OMERC_SETS[set] (variant B, and variant A by +no_uoff), both poles
  24 set longitude latitude easting northing
      cct with the PROJ definition SOMERC_SETS[set] (the Swiss oblique cylindrical projection)
  25 set easting northing longitude latitude
      cct -I with the PROJ definition LAEA_SETS[set] at the grid points of kind 9: PROJ's reverse, whose
      latitude is EPSG's series, not the point the grid came from
Run with Debian's interpreter from this folder: /usr/bin/python3 make_projection_reference.py
"""
import math
import subprocess

TMERC_SETS = {
    1: "+proj=tmerc +lat_0=0 +lon_0=3 +k=0.9996 +x_0=500000 +y_0=0 +ellps=WGS84",
    2: "+proj=tmerc +lat_0=0 +lon_0=-177 +k=0.9996 +x_0=500000 +y_0=10000000 +ellps=GRS80",
    3: "+proj=tmerc +lat_0=49 +lon_0=-2 +k=0.9996012717 +x_0=400000 +y_0=-100000 +ellps=airy",
    4: "+proj=tmerc +lat_0=-30 +lon_0=25 +k=1 +x_0=0 +y_0=0 +ellps=intl",
}
# Offsets from each set's central meridian (degrees) and latitudes: both poles, the equator, the southern
# hemisphere, and points up to 30 degrees of longitude away (across the antimeridian for set 2).
OFFSETS = [0.0, 0.5, -2.75, 3.9, -6.0, 9.5, -15.0, 30.0]
LATITUDES = [90.0, 89.999, 75.0, 52.0, 12.5, 0.0, -0.5, -33.9, -60.0, -89.5, -90.0]
CENTRAL = {1: 3.0, 2: -177.0, 3: -2.0, 4: 25.0}
EXACT_SETS = {1: (3.0, 0.9996), 2: (-177.0, 1.0)}
EXACT_OFFSETS = [0.0, 0.25, -1.5, 2.5, -3.99]
EXACT_LATITUDES = [89.9, 70.0, 45.0, 10.0, 0.0, -20.0, -55.0, -85.0]
MERC_SETS = {
    1: "+proj=merc +lon_0=110 +k=0.997 +x_0=3900000 +y_0=900000 +ellps=bessel",
    2: "+proj=merc +lat_ts=42 +lon_0=51 +x_0=0 +y_0=0 +ellps=krass",
    3: "+proj=webmerc +lon_0=0 +x_0=0 +y_0=0 +ellps=WGS84",
}
MERC_CENTRAL = {1: 110.0, 2: 51.0, 3: 0.0}
MERC_OFFSETS = [0.0, 3.5, -45.0, 100.0, -179.9, 179.9]
MERC_LATITUDES = [89.0, 85.0, 53.0, 0.0, -3.0, -33.9, -85.0, -89.0]
LCC_SETS = {
    1: "+proj=lcc +lat_1=18 +lat_0=18 +lon_0=-77 +k_0=1 +x_0=250000 +y_0=150000 +ellps=clrk66",
    2: "+proj=lcc +lat_1=28.383333333333333 +lat_2=30.283333333333333 +lat_0=27.833333333333333 +lon_0=-99 "
       "+x_0=609601.2192 +y_0=0 +ellps=clrk66",
    3: "+proj=lcc +lat_1=-30 +lat_2=-45 +lat_0=-40 +lon_0=145 +x_0=2500000 +y_0=2500000 +ellps=GRS80",
}
LCC_CENTRAL = {1: -77.0, 2: -99.0, 3: 145.0}
LCC_OFFSETS = [0.0, 5.0, -20.0, 60.0, 179.9]
LCC_LATITUDES = {1: [90.0, 60.0, 30.0, 0.0, -30.0, -60.0], 2: [90.0, 60.0, 28.5, 0.0, -45.0],
                 3: [60.0, 10.0, -25.0, -40.0, -70.0, -90.0]}
STERE_SETS = {
    1: "+proj=sterea +lat_0=52.15616055555555 +lon_0=5.38763888888889 +k=0.9999079 +x_0=155000 +y_0=463000 "
       "+ellps=bessel",
    2: "+proj=stere +lat_0=-90 +lon_0=0 +k=0.994 +x_0=2000000 +y_0=2000000 +ellps=WGS84",
    3: "+proj=stere +lat_0=-90 +lat_ts=-71 +lon_0=70 +x_0=6000000 +y_0=6000000 +ellps=WGS84",
    4: "+proj=stere +lat_0=90 +lat_ts=70 +lon_0=-45 +x_0=0 +y_0=0 +ellps=WGS84",
}
STERE_CENTRAL = {1: 5.38763888888889, 2: 0.0, 3: 70.0, 4: -45.0}
STERE_OFFSETS = [0.0, 3.0, -10.0, 60.0, 120.0, 179.9]
STERE_LATITUDES = {1: [90.0, 70.0, 52.0, 20.0, 0.0, -30.0], 2: [-90.0, -80.0, -60.0, 0.0, 30.0],
                   3: [-90.0, -75.0, -71.0, -40.0, 10.0], 4: [90.0, 85.0, 70.0, 30.0, -20.0]}
AEA_SETS = {
    1: "+proj=aea +lat_0=23 +lon_0=-96 +lat_1=29.5 +lat_2=45.5 +x_0=0 +y_0=0 +ellps=GRS80",
    2: "+proj=aea +lat_0=0 +lon_0=132 +lat_1=-18 +lat_2=-36 +x_0=0 +y_0=0 +ellps=GRS80",
    3: "+proj=aea +lat_0=-10 +lon_0=175 +lat_1=10 +lat_2=-40 +x_0=1000000 +y_0=2000000 +ellps=intl",
}
AEA_CENTRAL = {1: -96.0, 2: 132.0, 3: 175.0}
AEA_OFFSETS = [0.0, 5.0, -20.0, 60.0, -120.0, 179.9]
AEA_LATITUDES = [90.0, 89.9, 60.0, 30.0, 0.0, -0.5, -30.0, -60.0, -89.9, -90.0]
LAEA_SETS = {
    1: "+proj=laea +lat_0=52 +lon_0=10 +x_0=4321000 +y_0=3210000 +ellps=GRS80",
    2: "+proj=laea +lat_0=90 +lon_0=-40 +x_0=0 +y_0=0 +ellps=WGS84",
    3: "+proj=laea +lat_0=-90 +lon_0=0 +x_0=0 +y_0=0 +ellps=WGS84",
    4: "+proj=laea +lat_0=-20 +lon_0=170 +x_0=100000 +y_0=200000 +ellps=intl",
    5: "+proj=laea +lat_0=45 +lon_0=-100 +x_0=0 +y_0=0 +R=6370997",
}
LAEA_CENTRAL = {1: 10.0, 2: -40.0, 3: 0.0, 4: 170.0, 5: -100.0}
LAEA_OFFSETS = [0.0, 5.0, -20.0, 60.0, -120.0, 179.9]
LAEA_LATITUDES = {1: [90.0, 60.0, 30.0, 0.0, -30.0], 2: [90.0, 89.9, 45.0, 0.0, -60.0, -89.0],
                  3: [-90.0, -89.9, -45.0, 0.0, 60.0, 89.0], 4: [60.0, 25.0, 0.0, -20.0, -60.0, -90.0],
                  5: [90.0, 60.0, 10.0, 0.0, -30.0]}
EQC_SETS = {
    1: "+proj=eqc +lat_ts=60 +lat_0=0 +lon_0=0 +x_0=0 +y_0=0 +R=6371007",
    2: "+proj=eqc +lat_ts=0 +lat_0=20 +lon_0=-170 +x_0=500000 +y_0=100000 +ellps=WGS84",
}
EQC_CENTRAL = {1: 0.0, 2: -170.0}
EQC_OFFSETS = [0.0, 5.0, -20.0, 60.0, -120.0, 179.9]
EQC_LATITUDES = [90.0, 60.0, 20.0, 0.0, -0.5, -45.0, -90.0]
ELLIPSOIDAL_EQC_SETS = {1: (6378137.0, 298.257223563, 0.0, 0.0), 2: (6378388.0, 297.0, 150.0, -35.0)}
CASS_SETS = {
    1: "+proj=cass +lat_0=52 +lon_0=13.5 +x_0=40000 +y_0=10000 +ellps=bessel",
    2: "+proj=cass +lat_0=-35 +lon_0=150 +x_0=200000 +y_0=500000 +ellps=GRS80",
    3: "+proj=cass +lat_0=0 +lon_0=179 +x_0=0 +y_0=0 +ellps=WGS84",
}
CASS_CENTRAL = {1: 13.5, 2: 150.0, 3: 179.0}
CASS_OFFSETS = [0.0, 0.5, -1.5, 3.0, -5.0]
CASS_LATITUDES = [89.5, 60.0, 10.0, 0.0, -0.5, -35.0, -60.0, -89.5]
POLY_SETS = {
    1: "+proj=poly +lat_0=0 +lon_0=-54 +x_0=5000000 +y_0=10000000 +ellps=intl",
    2: "+proj=poly +lat_0=30 +lon_0=-96 +x_0=0 +y_0=0 +ellps=clrk66",
    3: "+proj=poly +lat_0=-20 +lon_0=175 +x_0=100000 +y_0=200000 +ellps=WGS84",
}
POLY_CENTRAL = {1: -54.0, 2: -96.0, 3: 175.0}
POLY_OFFSETS = [0.0, 5.0, -20.0, 45.0, -80.0]
POLY_LATITUDES = [90.0, 60.0, 20.0, 0.0, -0.5, -35.0, -70.0, -90.0]
NZMG_LONGITUDES = [166.5, 170.0, 173.0, 175.0, 178.5, -176.5]
NZMG_LATITUDES = [-34.5, -38.0, -41.0, -44.0, -47.0]
OMERC_SETS = {
    1: "+proj=omerc +lat_0=4 +lonc=115 +alpha=53.31582047222222 +gamma=53.13010236111111 +k=0.99984 "
       "+x_0=590476.87 +y_0=442857.65 +a=6377298.556 +rf=300.8017",
    2: "+proj=omerc +no_uoff +lat_0=57 +lonc=-133.66666666666667 +alpha=323.1301023611111 "
       "+gamma=323.1301023611111 +k=0.9999 +x_0=5000000 +y_0=-5000000 +ellps=GRS80",
    3: "+proj=omerc +lat_0=-40 +lonc=178 +alpha=30 +gamma=20 +k=1 +x_0=100000 +y_0=200000 +ellps=WGS84",
}
OMERC_CENTRE = {1: (115.0, 4.0), 2: (-133.66666666666667, 57.0), 3: (178.0, -40.0)}
OMERC_OFFSETS = [(0.0, 0.0), (5.0, 8.0), (-10.0, -15.0), (20.0, 25.0), (-4.0, 12.0)]
SOMERC_SETS = {
    1: "+proj=somerc +lat_0=46.95240555555556 +lon_0=7.439583333333333 +k_0=1 +x_0=600000 +y_0=200000 "
       "+ellps=bessel",
    2: "+proj=somerc +lat_0=-30 +lon_0=-178 +k_0=0.9996 +x_0=0 +y_0=0 +ellps=GRS80",
}
SOMERC_CENTRE = {1: (7.439583333333333, 46.95240555555556), 2: (-178.0, -30.0)}
SOMERC_OFFSETS = [(0.0, 0.0), (1.5, 0.7), (-3.0, -2.0), (6.0, 4.0), (-8.0, 9.0)]
GEODESICS = [((3.0, 10.0), (3.0, 60.0)), ((10.0, 40.0), (10.0, -35.0)),
             ((0.0, 0.0), (75.0, 0.0)), ((-74.0, 40.6), (2.35, 48.85)), ((151.2, -33.9), (-118.4, 33.9)),
             ((179.5, -10.0), (-170.0, 25.0)), ((5.0, 89.0), (100.0, 60.0)), ((-60.0, -70.0), (120.0, -80.0)),
             ((12.0, 55.0), (12.001, 55.0005)), ((20.0, -5.0), (100.0, 45.0))]


def run(command, text):
    return subprocess.run(command, input=text, capture_output=True, text=True, check=True).stdout.split("\n")


def wrap(longitude):
    return (longitude + 180.0) % 360.0 - 180.0


def cct_rows(kind, number, definition, points):
    lines = run(["cct", "-d", "6"] + definition.split(), "".join(f"{lo} {la} 0 0\n" for lo, la in points))
    return [f"{kind} {number} {lo!r} {la!r} {' '.join(line.split()[:2])}"
            for (lo, la), line in zip(points, lines)]


def main():
    rows = []
    for number, definition in TMERC_SETS.items():
        points = [(wrap(CENTRAL[number] + o), la) for o in OFFSETS for la in LATITUDES]
        lines = run(["cct", "-d", "6"] + definition.split(), "".join(f"{lo} {la} 0 0\n" for lo, la in points))
        for (lo, la), line in zip(points, lines):
            e, n = line.split()[:2]
            rows.append(f"1 {number} {lo!r} {la!r} {e} {n}")
        lines = run(["proj", "-S", "-d", "10"] + definition.split(),
                    "".join(f"{lo} {la}\n" for lo, la in points if abs(la) < 89.0))
        for (lo, la), line in zip([p for p in points if abs(p[1]) < 89.0], lines):
            factors = line.split("<")[1].rstrip(">").split()
            rows.append(f"3 {number} {lo!r} {la!r} {factors[0]} {factors[1]}")
    for number, (central, scale) in EXACT_SETS.items():
        points = [(wrap(central + o), la) for o in EXACT_OFFSETS for la in EXACT_LATITUDES]
        lines = run(["TransverseMercatorProj", "-l", str(central), "-k", str(scale), "-p", "10"],
                    "".join(f"{la} {lo}\n" for lo, la in points))
        for (lo, la), line in zip(points, lines):
            x, y, gamma, k = line.split()
            rows.append(f"2 {number} {lo!r} {la!r} {x} {y} {gamma} {k}")
    for number, definition in MERC_SETS.items():
        points = [(wrap(MERC_CENTRAL[number] + o), la) for o in MERC_OFFSETS for la in MERC_LATITUDES]
        lines = run(["cct", "-d", "6"] + definition.split(), "".join(f"{lo} {la} 0 0\n" for lo, la in points))
        for (lo, la), line in zip(points, lines):
            e, n = line.split()[:2]
            rows.append(f"5 {number} {lo!r} {la!r} {e} {n}")
    for number, definition in LCC_SETS.items():
        points = [(wrap(LCC_CENTRAL[number] + o), la) for o in LCC_OFFSETS for la in LCC_LATITUDES[number]]
        lines = run(["cct", "-d", "6"] + definition.split(), "".join(f"{lo} {la} 0 0\n" for lo, la in points))
        for (lo, la), line in zip(points, lines):
            e, n = line.split()[:2]
            rows.append(f"6 {number} {lo!r} {la!r} {e} {n}")
    for number, definition in STERE_SETS.items():
        points = [(wrap(STERE_CENTRAL[number] + o), la) for o in STERE_OFFSETS for la in STERE_LATITUDES[number]]
        lines = run(["cct", "-d", "6"] + definition.split(), "".join(f"{lo} {la} 0 0\n" for lo, la in points))
        for (lo, la), line in zip(points, lines):
            e, n = line.split()[:2]
            rows.append(f"7 {number} {lo!r} {la!r} {e} {n}")
    for number, definition in AEA_SETS.items():
        points = [(wrap(AEA_CENTRAL[number] + o), la) for o in AEA_OFFSETS for la in AEA_LATITUDES]
        rows += cct_rows(8, number, definition, points)
    for number, definition in LAEA_SETS.items():
        points = [(wrap(LAEA_CENTRAL[number] + o), la) for o in LAEA_OFFSETS for la in LAEA_LATITUDES[number]]
        forward = cct_rows(9, number, definition, points)
        rows += forward
        grids = [row.split()[4:6] for row in forward]
        lines = run(["cct", "-I", "-d", "12"] + definition.split(), "".join(f"{e} {n} 0 0\n" for e, n in grids))
        rows += [f"25 {number} {e} {n} {' '.join(line.split()[:2])}" for (e, n), line in zip(grids, lines)]
    for number, definition in EQC_SETS.items():
        points = [(wrap(EQC_CENTRAL[number] + o), la) for o in EQC_OFFSETS for la in EQC_LATITUDES]
        rows += cct_rows(10, number, definition, points)
    for number, (a, inverse_f, central, parallel) in ELLIPSOIDAL_EQC_SETS.items():
        points = [(wrap(central + o), la) for o in EQC_OFFSETS for la in EQC_LATITUDES]
        lines = run(["GeodSolve", "-i", "-e", str(a), str(1 / inverse_f), "-p", "10"],
                    "".join(f"0 {central} {la} {central}\n" for _, la in points))
        e2 = (2 - 1 / inverse_f) / inverse_f
        sine = math.sin(math.radians(parallel))
        radius = a * math.cos(math.radians(parallel)) / math.sqrt(1 - e2 * sine * sine)
        for (lo, la), line in zip(points, lines):
            distance = float(line.split()[2]) * (-1 if la < 0 else 1)
            easting = radius * math.radians(wrap(lo - central))
            rows.append(f"11 {number} {lo!r} {la!r} {easting:.6f} {distance:.6f}")
    for number, definition in CASS_SETS.items():
        points = [(wrap(CASS_CENTRAL[number] + o), la) for o in CASS_OFFSETS for la in CASS_LATITUDES]
        rows += cct_rows(12, number, definition, points)
    for number, definition in POLY_SETS.items():
        points = [(wrap(POLY_CENTRAL[number] + o), la) for o in POLY_OFFSETS for la in POLY_LATITUDES]
        rows += cct_rows(21, number, definition, points)
    rows += cct_rows(22, 1, "+proj=nzmg", [(lo, la) for lo in NZMG_LONGITUDES for la in NZMG_LATITUDES])
    for number, definition in OMERC_SETS.items():
        lo, la = OMERC_CENTRE[number]
        points = [(wrap(lo + dlo), la + dla) for dlo, dla in OMERC_OFFSETS] + [(lo, 90.0), (lo, -90.0)]
        rows += cct_rows(23, number, definition, points)
    for number, definition in SOMERC_SETS.items():
        lo, la = SOMERC_CENTRE[number]
        rows += cct_rows(24, number, definition, [(wrap(lo + dlo), la + dla) for dlo, dla in SOMERC_OFFSETS])
    lines = run(["GeodSolve", "-i", "-p", "10"],
                "".join(f"{p[1]} {p[0]} {q[1]} {q[0]}\n" for p, q in GEODESICS))
    for (p, q), line in zip(GEODESICS, lines):
        azimuth1, _, distance = line.split()
        rows.append(f"4 0 {p[0]!r} {p[1]!r} {q[0]!r} {q[1]!r} {distance} {float(azimuth1) % 360.0!r}")
    with open("projection_reference.txt", "w") as out:
        out.write("# generated by make_projection_reference.py (PROJ cct and proj, GeographicLib)\n")
        out.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
