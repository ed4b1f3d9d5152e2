#!/usr/bin/python3
"""Reference datum shifts from PROJ's cct (Debian proj-bin).

Writes one case per line, angles in degrees, lengths in metres:
  molodensky_reference.txt  form lat lon h  lat' lon' h'
      WGS 84 to International 1924 with dX, dY, dZ = -87, -98, -121; form 1 standard, 0 abridged
      (+abridged)
  engine_reference.txt      E N h  lat lon h
      ED50 UTM zone 31 north to WGS 84 geographic through a seven-parameter shift (exact rotations,
      position vector) with yearly rates from epoch 2010.0, evaluated at 2020.0
Run with Debian's interpreter from this folder: /usr/bin/python3 make_datum_shift_reference.py
"""
import subprocess

WGS84_A, WGS84_RF = 6378137.0, 298.257223563
INTL_A, INTL_RF = 6378388.0, 297.0
SHIFT = (-87.0, -98.0, -121.0)


def cct(pipeline, lines):
    text = "".join(" ".join(repr(float(v)) for v in line) + "\n" for line in lines)
    out = subprocess.run(["cct", "-d", "12"] + pipeline.split(), input=text, capture_output=True, text=True,
                         check=True).stdout
    return [[float(v) for v in row.split()] for row in out.splitlines()]


def version():
    result = subprocess.run(["cct", "--version"], capture_output=True, text=True)
    return (result.stdout + result.stderr).strip().splitlines()[0]


def molodensky_rows():
    da = INTL_A - WGS84_A
    df = 1.0 / INTL_RF - 1.0 / WGS84_RF
    points = [(lat, lon, h) for lat in (-60.0, -10.0, 0.5, 35.0, 52.0, 71.0)
              for lon in (-120.0, -3.0, 5.0, 170.0) for h in (0.0, 450.0)]
    rows = []
    for form, flag in ((1, ""), (0, " +abridged")):
        pipeline = ("+proj=molodensky +ellps=WGS84 +da=%r +df=%r +dx=%r +dy=%r +dz=%r%s"
                    % (da, df, SHIFT[0], SHIFT[1], SHIFT[2], flag))
        out = cct(pipeline, [(lon, lat, h, 0.0) for lat, lon, h in points])
        for (lat, lon, h), r in zip(points, out):
            rows.append((form, lat, lon, h, r[1], r[0], r[2]))
    return rows


# The engine test's shift record: dX dY dZ (m), rX rY rZ (arc-seconds), scale (ppm), and their rates.
HELMERT = (-87.0, -96.0, -120.0, 0.2, -0.3, 0.4, 1.5)
RATES = (0.01, -0.02, 0.03, 0.001, 0.002, -0.001, 0.01)


def engine_rows():
    names = ("x", "y", "z", "rx", "ry", "rz", "s")
    helmert = " ".join("+%s=%r +d%s=%r" % (n, v, n, r) for n, v, r in zip(names, HELMERT, RATES))
    pipeline = ("+proj=pipeline +step +inv +proj=utm +zone=31 +ellps=intl +step +proj=cart +ellps=intl "
                "+step +proj=helmert %s +t_epoch=2010.0 +convention=position_vector +exact "
                "+step +inv +proj=cart +ellps=WGS84" % helmert)
    points = [(e, n, h) for e in (166000.0, 430000.0, 500000.0, 620000.0, 833000.0)
              for n in (4000000.0, 5800000.0, 6900000.0) for h in (0.0, 120.0)]
    out = cct(pipeline, [(e, n, h, 2020.0) for e, n, h in points])
    return [(e, n, h, r[1], r[0], r[2]) for (e, n, h), r in zip(points, out)]


def write(name, header, rows):
    with open(name, "w") as out:
        out.write("# " + header + "\n")
        for row in rows:
            out.write(" ".join(repr(float(v)) for v in row) + "\n")


if __name__ == "__main__":
    write("molodensky_reference.txt", version() + "; made by make_datum_shift_reference.py",
          molodensky_rows())
    write("engine_reference.txt", version() + "; made by make_datum_shift_reference.py", engine_rows())
