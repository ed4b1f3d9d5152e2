#!/usr/bin/python3
"""Reference coordinates, convergence and scale of the classic projections at the edges of their
domains (at and across the poles, beyond the equator, at and beyond 180 degrees from the central meridian,
next to a cone's apex) from PROJ (Debian proj-bin): cct forward and inverse, proj -V for the meridian
convergence and the point scale of a forward point.

Writes projection_edge_reference.txt, one point per line, degrees and metres:
  type a 1/f  lat0 lon0 FE FN k0 p6 p7  direction expect tolerance  in1 in2  out1 out2  convergence scale
direction 0 is forward (in: lat lon, out: E N), 1 inverse (in: E N, out: lat lon). expect 1 means the
point must agree with PROJ within tolerance (metres forward, degrees back), 0 that the conversion must fail
(PROJ refuses it, gives a grid coordinate beyond 1e12 m or a latitude beyond a pole); out, convergence and
scale are then 0. PROJ 9.1 takes the authalic latitude back by a series in e^6 that is good to a few
1e-9 degree (and puts a point a millimetre from a pole on it): the oblique equal-area inverse is compared to
1e-8 degree, a millimetre on the ground; the Albers and polar ones take their values from GeographicLib's
ConicProj (Debian geographiclib-tools). A convergence or scale
that is not checked (inverse rows, and forward rows that proj -V cannot give) is written as 1e300.
type and p1..p7 are the classic projection type code and its seven parameters (angles in degrees).
Run with Debian's interpreter from this folder: /usr/bin/python3 make_projection_edge_reference.py
"""
import math
import re
import subprocess

ELLIPSOIDS = {
    "WGS84": (6378137.0, 298.257223563),
    "intl": (6378388.0, 297.0),
    "clrk66": (6378206.4, 294.978698213898),
    "GRS80": (6378137.0, 298.257222101),
}
UNCHECKED = 1e300


def lcc_cone(name, lat1, lat2):
    """The cone constant n of a Lambert conformal conic with two standard parallels (EPSG 7-2)."""
    a, rf = ELLIPSOIDS[name]
    e = math.sqrt((2 - 1 / rf) / rf)

    def m(phi):
        return math.cos(phi) / math.sqrt(1 - (e * math.sin(phi)) ** 2)

    def t(phi):
        return math.tan(math.pi / 4 - phi / 2) / ((1 - e * math.sin(phi)) / (1 + e * math.sin(phi))) ** (e / 2)

    p1, p2 = math.radians(lat1), math.radians(lat2)
    return (math.log(m(p1)) - math.log(m(p2))) / (math.log(t(p1)) - math.log(t(p2)))


# The Belgium variant turns its grid by 29.2985 arc-seconds: for PROJ the same as a central meridian moved
# by that angle over the cone constant.
BELGIUM_LON0 = 4.356939722222222 + 29.2985 / 3600 / lcc_cone("intl", 49.833333333333336, 51.166666666666664)


def grid(values_e, values_n):
    return [(e, n) for n in values_n for e in values_e]


def geo(lats, lons):
    return [(lat, lon) for lat in lats for lon in lons]


# Each case: (type, ellipsoid, (lat0, lon0, FE, FN, k0, p6, p7), PROJ definition, forward points (lat, lon),
# inverse points (E, N) besides those of the forward points, options). Options: "distortion" asks proj -V
# for the convergence and scale of the forward points within 80 degrees of the equator (the conformal
# projections whose convergence and scale are analytic); "tolerance" is the inverse's in degrees, 1e-9
# unless given; "exact" takes the values from GeographicLib's ConicProj with these arguments where PROJ converts the point (PROJ 9.1 loses digits next
# to the poles in the equal-area projections: its q at the pole less q, and its inverse authalic series;
# ConicProj's southern cones are laid out otherwise and are not used); "pole" is the inverse's tolerance
# within 0.01 degree of a pole: Albers' meridian scale vanishes there, and a millimetre of northing moves
# the latitude by 1e-5 degree, while the pole itself comes back exactly; "west" is the false easting of a
# west orientated grid, which PROJ has not: its definition has no false easting, and E = west - x;
# "scale" asks proj -V for the meridian scale alone, of a projection whose convergence is the numerical one
# of a 6 m step north (off PROJ's by up to 3e-5 degree); "forward" leaves out taking the forward points back
# (Cassini's inverse series parts from PROJ's by 1e-4 degree 15 degrees from its meridian); "settles"
# takes back the forward points where PROJ's inverse gives up on them or puts them beyond a pole (its
# polyconic iteration does, 90 degrees from the central meridian).
#
# Points more than 90 degrees of longitude from a transverse Mercator's or a polyconic's central meridian
# are left out: those projections carry them over a chosen pole, where PROJ continues its formulas. The
# polyconic's meridian arc (to e^6) keeps it within 1e-9 degree of PROJ only within 8 degrees of latitude of
# its origin.
CASES = [
    # UTM 31 north and south: the inverse at and beyond both poles, the forward at the poles and across them.
    (1, "WGS84", (0, 3, 500000, 0, 0.9996, 0, 0), "+proj=utm +zone=31",
     geo((90, 89.9999, 89.5, 88), (3, 93, -177, 183)) + geo((-90, -89.5), (3,)),
     grid((500000, 400000, 600000, 501000), (9997964.943, 9997964.943021, 9998964.943, 10000000, 10100000,
                                              10500000, -9997964.943, -10100000)), {}),
    (2, "WGS84", (0, 3, 500000, 10000000, 0.9996, 0, 0), "+proj=utm +zone=31 +south",
     geo((-90, -89.9999, -89.5, -88), (3, 93, -177, 183)) + geo((90, 89.5), (3,)),
     grid((500000, 400000, 600000), (2035.057, 1000, 0, -100000, -500000, 19997964.943, 20100000)), {}),
    # Polar stereographic, north and south (UPS) and variant B: beyond the equator, at the other pole.
    (10, "WGS84", (90, 0, 2000000, 2000000, 0.994, 90, 0), "+proj=stere +lat_0=90 +lon_0=0 +k=0.994"
     " +x_0=2000000 +y_0=2000000", geo((90, 89.9999, 45, 0, -10, -45, -89, -90), (0, 90, -135, 180, 200)),
     grid((2000000, 1000000, -5000000), (2000000, 2000000.001, 15000000, -30000000)), {"distortion": True}),
    (10, "WGS84", (-90, 0, 2000000, 2000000, 0.994, -90, 0), "+proj=stere +lat_0=-90 +lon_0=0 +k=0.994"
     " +x_0=2000000 +y_0=2000000", geo((-90, -89.9999, -45, 0, 10, 45, 89, 90), (0, 90, -135, 180, 200)),
     grid((2000000, 1000000, -5000000), (2000000, 1999999.999, 15000000, -30000000)), {"distortion": True}),
    (10, "WGS84", (-90, 70, 6000000, 6000000, 1, -71, 0), "+proj=stere +lat_0=-90 +lat_ts=-71 +lon_0=70"
     " +x_0=6000000 +y_0=6000000", geo((-90, -71, -20, 0, 30, 80), (70, -110, 250)), [], {"distortion": True}),
    # Lambert conformal conic, standard parallels either side of the equator (a cone of either sign), the
    # Belgium variant, and Jamaica's cone next to its apex and at its open pole.
    (6, "WGS84", (0, -60, 1000000, 2000000, 1, -10, 20), "+proj=lcc +lat_0=0 +lon_0=-60 +lat_1=-10 +lat_2=20"
     " +x_0=1000000 +y_0=2000000", geo((-89.9, -60, -30, -10, 0, 10, 30, 60, 89.999, 90), (-150, -60, 0, 119.9, 300))
     + geo((-90,), (-60,)), [], {"distortion": True}),
    (6, "WGS84", (0, -60, 1000000, 2000000, 1, 10, -30), "+proj=lcc +lat_0=0 +lon_0=-60 +lat_1=10 +lat_2=-30"
     " +x_0=1000000 +y_0=2000000", geo((-90, -89.999, -60, -30, -10, 0, 10, 30, 60, 89.9), (-150, -60, 0, 119.9, 300))
     + geo((90,), (-60,)), [], {"distortion": True}),
    (21, "intl", (90, 4.356939722222222, 150000.01256, 5400088.4378, 1, 49.833333333333336, 51.166666666666664),
     "+proj=lcc +lat_0=90 +lon_0=%r +lat_1=49.833333333333336 +lat_2=51.166666666666664 +x_0=150000.01256"
     " +y_0=5400088.4378" % BELGIUM_LON0,
     geo((49.5, 50.5, 51.5, -10), (2.5, 4.36, 6.4, -170)), [], {"distortion": True}),
    (20, "WGS84", (-60, 20, 500000, 1000000, 1, -60, 0),
     "+proj=lcc +lat_1=-60 +lat_0=-60 +lon_0=20 +k_0=1 +x_0=0 +y_0=1000000",
     geo((-60, -40, -75), (10, 20, 30)), [], {"distortion": True, "west": 500000}),
    (5, "clrk66", (18, -77, 250000, 150000, 1, 18, 0),
     "+proj=lcc +lat_1=18 +lat_0=18 +lon_0=-77 +k_0=1 +x_0=250000 +y_0=150000",
     geo((89.998, 89.9999, 90, -89, -90), (-77, 100)), [], {"distortion": True}),
    # Hotine oblique Mercator variant B with azimuths of the initial line beyond a quarter turn.
    (9, "WGS84", (45, 10, 500000, 1000000, 1, 120, 120), "+proj=omerc +lat_0=45 +lonc=10 +alpha=120 +gamma=120"
     " +x_0=500000 +y_0=1000000", geo((40, 45, 50), (5, 10, 15)), [], {}),
    (9, "WGS84", (45, 10, 500000, 1000000, 1, 200, 200), "+proj=omerc +lat_0=45 +lonc=10 +alpha=200 +gamma=200"
     " +x_0=500000 +y_0=1000000", geo((40, 45, 50), (5, 10, 15)), [], {}),
    (9, "WGS84", (-30, 10, 500000, 1000000, 0.9996, 100, 100), "+proj=omerc +lat_0=-30 +lonc=10 +alpha=100"
     " +gamma=100 +k=0.9996 +x_0=500000 +y_0=1000000", geo((-35, -30, -25), (5, 10, 15)), [], {}),
    # New Zealand Map Grid: the Chatham Islands across the antimeridian, longitudes written either way.
    (11, "intl", (-41, 173, 2510000, 6023150, 1, 0, 0), "+proj=nzmg +lat_0=-41 +lon_0=173 +x_0=2510000"
     " +y_0=6023150", geo((-43.95, -44.3), (-176.5, 183.5, -176.2)) + geo((-41,), (173, -187)), [], {}),
    (11, "intl", (-41, 173, 2510000, 6023150, 1, 0, 0), "+proj=nzmg +lat_0=-41 +lon_0=173 +x_0=2510000"
     " +y_0=6023150", geo((-35, -41, -47), (167, 173, 178.5)), [], {"scale": True}),
    # Cassini on Clarke 1866 about Trinidad's meridian, far to its west and south: the point scale along
    # the meridian.
    (8, "clrk66", (10.441666666666666, -61.333333333333336, 86501.46392052, 65379.0134283, 1, 0, 0),
     "+proj=cass +lat_0=10.441666666666666 +lon_0=-61.333333333333336 +x_0=86501.46392052 +y_0=65379.0134283",
     geo((0, 10.5, -20), (-76.333333333333336, -61.333333333333336, -56)), [], {"scale": True, "forward": True}),
    # Polyconic far from its central meridian, where the inverse iteration no longer finds the latitude.
    (17, "clrk66", (0, -54, 5000000, 10000000, 1, 0, 0), "+proj=poly +lat_0=0 +lon_0=-54 +x_0=5000000"
     " +y_0=10000000", geo((-6, -2, 3, 7), (16, 26, 36)),
     grid((5000000, 15000000, 25000000, -20000000), (8000000, 14000000)), {"scale": True, "settles": True}),
    (17, "clrk66", (0, -54, 5000000, 10000000, 1, 0, 0), "+proj=poly +lat_0=0 +lon_0=-54 +x_0=5000000"
     " +y_0=10000000", geo((-20, 10, 45), (35, -143)), [], {"scale": True, "forward": True}),
    # Albers and Lambert azimuthal equal-area at and next to the poles.
    (19, "clrk66", (23, -96, 0, 0, 1, 29.5, 45.5), "+proj=aea +lat_0=23 +lon_0=-96 +lat_1=29.5 +lat_2=45.5",
     geo((90, 89.99999, 89, -89, -90), (-96, 84, 0)), grid((0, 1000, -3000000), (0, 5000000, 6000000, 8000000)),
     {"exact": ["-a", "29.5", "45.5"], "pole": 1e-4}),
    (19, "GRS80", (0, 132, 0, 0, 1, -18, -36), "+proj=aea +lat_0=0 +lon_0=132 +lat_1=-18 +lat_2=-36",
     geo((-90, -89, 89, 90), (132, -48)), [], {"tolerance": 1e-8, "pole": 1e-4}),
    (18, "WGS84", (90, -40, 0, 0, 1, 0, 0), "+proj=laea +lat_0=90 +lon_0=-40",
     geo((90, 89.99999, 89.9, 0, -89.9, -90), (-40, 140, 0)), grid((0, 0.001, 10, 1000, 12000000, 13000000), (0,)),
     {"exact": ["-a", "90", "90"]}),
    (18, "WGS84", (-90, 0, 0, 0, 1, 0, 0), "+proj=laea +lat_0=-90 +lon_0=0",
     geo((-90, -89.9, 0, 89.9, 90), (0, 180)), [], {"tolerance": 1e-8}),
    (18, "GRS80", (52, 10, 4321000, 3210000, 1, 0, 0), "+proj=laea +lat_0=52 +lon_0=10 +x_0=4321000"
     " +y_0=3210000", geo((90, 89.9, -90, -89.9, -52, 0), (10, -170, 100)), [], {"tolerance": 1e-8}),
]


def run(args, text):
    return subprocess.run(args, input=text, capture_output=True, text=True).stdout


def version():
    result = subprocess.run(["cct", "--version"], capture_output=True, text=True)
    return (result.stdout + result.stderr).strip().splitlines()[0]


def cct(definition, points, inverse):
    """PROJ's result of each point, None where cct reports an error."""
    text = "".join("%r %r 0 0\n" % p for p in points)
    out = run(["cct", "-d", "12"] + (["-I"] if inverse else []) + definition.split(), text)
    results = []
    for line in out.splitlines():
        if line.startswith("#"):
            results.append(None)
            continue
        fields = line.split()
        if not fields or line.strip().startswith("("):
            continue
        values = [float(v) for v in fields[:2]]
        # PROJ places a pole at infinity some 1e23 m out: no position on the Earth is that far.
        results.append(values if all(math.isfinite(v) and abs(v) < 1e12 for v in values) else None)
    assert len(results) == len(points), definition
    return results


def conic_exact(args, a, rf, params, points, inverse):
    """GeographicLib's ConicProj (Albers, and with both standard parallels at a pole the polar Lambert
    azimuthal equal-area) of each point, moved to the false origin at the projection's latitude of origin."""
    lat0, lon0, fe, fn = params[:4]
    common = ["ConicProj"] + args + ["-l", repr(lon0), "-e", repr(a), repr(1 / rf), "-p", "12"]

    def run_conic(extra, lines):
        text = "".join("%.15f %.15f\n" % p for p in lines)
        out = run(common + extra, text)
        return [[float(v) for v in line.split()[:2]] for line in out.splitlines() if line.strip()]

    y0 = run_conic([], [(lat0, lon0)])[0][1]
    if inverse:
        back = run_conic(["-r"], [(e - fe, n - fn + y0) for e, n in points])
        return [(lon, lat) for lat, lon in back]
    return [(fe + x, fn + y - y0) for x, y in run_conic([], [(lat, lon) for lon, lat in points])]


def distortion(definition, lat, lon):
    """Convergence (degrees) and meridian scale from proj -V, or None where it gives none."""
    out = run(["proj", "-V"] + definition.split(), "%r %r\n" % (lon, lat))
    conv = re.findall(r"Convergence : .*\[ *([-0-9.e+]+) *\]", out)
    h = re.findall(r"Meridian scale \(h\) *: *([-0-9.e+]+)", out)
    if not conv or not h:
        return None
    return float(conv[0]), float(h[0])


def main():
    with open("projection_edge_reference.txt", "w") as out:
        conic = subprocess.run(["ConicProj", "--version"], capture_output=True, text=True).stdout.strip()
        out.write("# %s; %s; made by make_projection_edge_reference.py\n" % (version(), conic))
        for type_code, name, params, proj, forward, inverse, options in CASES:
            a, rf = ELLIPSOIDS[name]
            definition = "%s +a=%r +rf=%r" % (proj, a, rf)
            head = (type_code, a, rf) + tuple(params)
            west = options.get("west")
            fwd = cct(definition, [(lon, lat) for lat, lon in forward], False)
            if west is not None:
                fwd = [(west - r[0], r[1]) if r else None for r in fwd]
            if "exact" in options:
                exact = conic_exact(options["exact"], a, rf, params, [(lon, lat) for lat, lon in forward], False)
                fwd = [e if r else None for r, e in zip(fwd, exact)]
            for (lat, lon), result in zip(forward, fwd):
                conv, scale = UNCHECKED, UNCHECKED
                if result and (options.get("distortion") or options.get("scale")) and abs(lat) <= 80:
                    measured = distortion(definition, lat, lon)
                    if measured:
                        conv, scale = measured
                        if west is not None:
                            conv = -conv
                        if options.get("scale"):
                            conv = UNCHECKED
                values = tuple(result) + (conv, scale) if result else (0, 0, 0, 0)
                row = head + (0, int(result is not None), 1e-3, lat, lon) + values
                out.write(" ".join(repr(float(v)) for v in row) + "\n")
            # Each grid position PROJ gave is taken back as well.
            inverse = list(inverse) + ([] if options.get("forward") else [tuple(r) for r in fwd if r])
            back = cct(definition, [(west - e, n) for e, n in inverse] if west is not None else inverse, True)
            if "exact" in options:
                exact = conic_exact(options["exact"], a, rf, params, inverse, True)
                back = [e if r and abs(r[1]) <= 90 else None for r, e in zip(back, exact)]
            if options.get("settles"):
                # PROJ's inverse iteration gives up on some of its own forward positions, or settles beyond a
                # pole; the point that was projected is the answer there.
                starts = {tuple(r): (lon, lat) for (lat, lon), r in zip(forward, fwd) if r}
                back = [starts[(e, n)] if (e, n) in starts and not (r and abs(r[1]) <= 90) else r
                        for (e, n), r in zip(inverse, back)]
            for (e, n), result in zip(inverse, back):
                # A latitude beyond a pole is no answer.
                if result and abs(result[1]) > 90:
                    result = None
                values = (result[1], result[0], UNCHECKED, UNCHECKED) if result else (0, 0, 0, 0)
                tolerance = options.get("tolerance", 1e-9)
                if result and abs(result[1]) > 89.99:
                    tolerance = options.get("pole", tolerance)
                    if "exact" in options and abs(result[1]) == 90:
                        tolerance = 1e-12
                row = head + (1, int(result is not None), tolerance, e, n) + values
                out.write(" ".join(repr(float(v)) for v in row) + "\n")


if __name__ == "__main__":
    main()
