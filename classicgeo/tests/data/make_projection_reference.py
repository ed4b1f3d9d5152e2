#!/usr/bin/python3
"""Reference transverse Mercator coordinates on WGS 84 from PROJ's cct (Debian proj-bin) and from
GeographicLib's exact TransverseMercatorProj (Debian geographiclib-tools).

Writes tm_reference.txt, one point per line, degrees and metres, central meridian 3 E, scale 0.9996,
false easting 500000, false northing 0:
  lat lon  E_proj N_proj  E_exact N_exact  convergence_exact scale_exact
Run with Debian's interpreter from this folder: /usr/bin/python3 make_projection_reference.py
"""
import subprocess

CM = 3.0


def run(tool, args, lines):
    text = "".join(" ".join(repr(float(v)) for v in line) + "\n" for line in lines)
    out = subprocess.run([tool] + args, input=text, capture_output=True, text=True, check=True).stdout
    return [[float(v) for v in row.split()] for row in out.splitlines() if row.strip()]


def version(tool, flag):
    result = subprocess.run([tool, flag], capture_output=True, text=True)
    return (result.stdout + result.stderr).strip().splitlines()[0]


def main():
    points = [(lat, CM + dlon) for lat in (-80, -60, -33.5, -10, -0.5, 0, 0.5, 10, 45, 52.25, 70, 84)
              for dlon in (-6, -4, -2.5, -1, 0, 0.75, 2, 3.999, 6)]
    proj = run("cct", ["-d", "6", "+proj=tmerc", "+lon_0=3", "+k=0.9996", "+x_0=500000", "+ellps=WGS84"],
               [(lon, lat, 0, 0) for lat, lon in points])
    exact = run("TransverseMercatorProj", ["-t", "-l", repr(CM), "-k", "0.9996", "-p", "6"], points)
    with open("tm_reference.txt", "w") as out:
        out.write("# %s; %s -t; WGS 84; made by make_projection_reference.py\n" % (
            version("cct", "--version"), version("TransverseMercatorProj", "--version")))
        for (lat, lon), p, e in zip(points, proj, exact):
            row = (lat, lon, p[0], p[1], e[0] + 500000.0, e[1], e[2], e[3])
            out.write(" ".join(repr(float(v)) for v in row) + "\n")


if __name__ == "__main__":
    main()
