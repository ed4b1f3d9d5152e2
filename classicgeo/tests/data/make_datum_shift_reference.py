#!/usr/bin/python3
"""Reference datum shifts from PROJ's cct (Debian proj-bin).

Writes one case per line, angles in degrees, lengths in metres:
  molodensky_reference.txt  form lat lon h  lat' lon' h'
      WGS 84 to International 1924 with dX, dY, dZ = -87, -98, -121; form 1 standard, 0 abridged
      (+abridged)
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


def write(name, header, rows):
    with open(name, "w") as out:
        out.write("# " + header + "\n")
        for row in rows:
            out.write(" ".join(repr(float(v)) for v in row) + "\n")


if __name__ == "__main__":
    write("molodensky_reference.txt", version() + "; made by make_datum_shift_reference.py",
          molodensky_rows())
