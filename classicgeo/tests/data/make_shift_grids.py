#!/usr/bin/python3
"""Writes small shift grid files and the values a bilinear reference gives at random points inside them.

usage: make_shift_grids.py OUTPUT_FOLDER

Files written:
  test.las, test.los          a NADCON pair (arc-seconds; longitude shifts positive west)
  nadcon_reference.txt        lines "lon lat shifted_lon shifted_lat" in degrees
  colE.bin, colN.bin          an east/north pair stored column-wise from the east
  rowE.bin, rowN.bin          the same grid stored row-wise from the north
  eastnorth_reference.txt     lines "E N shifted_E shifted_N" in metres
  nested.gsb                  an NTv2 file with a parent sub-grid and a finer child
  wild.las/.los, wildE.bin/wildN.bin, wild.gsb
                              grids whose shift grows as fast as the position, on which an inverse iteration
                              swings between two points for ever
  OSTN15E.BIN, OSTN15N.BIN    a small row-wise east/north grid in national grid coordinates
  ostn_reference.txt          lines "lat lon shifted_lat shifted_lon" in degrees: ETRS89 positions projected
                              with PROJ's cct on GRS 80, shifted by the bilinear reference and unprojected on
                              Airy 1830
The reference interpolates with scipy's RegularGridInterpolator (linear), independent of the code tested.
"""

import os
import struct
import subprocess
import sys

import numpy as np
from scipy.interpolate import RegularGridInterpolator

RNG = np.random.default_rng(20261213)


def write_nadcon(folder, base, ncols, nrows, xmin, dx, ymin, dy, las, los):
    for name, values in ((base + ".las", las), (base + ".los", los)):
        record = 4 * (ncols + 1)
        header = b"NADCON EXTRACTED REGION".ljust(56) + b"NADGRD  "
        header += struct.pack("<iiifffff", ncols, nrows, 1, xmin, dx, ymin, dy, 0.0)
        out = header.ljust(record, b"\0")
        for row in values:
            out += struct.pack("<i", 0) + row.astype("<f4").tobytes()
        with open(os.path.join(folder, name), "wb") as f:
            f.write(out)


def nadcon(folder):
    # The header is the first record, so a row holds at least 23 values.
    ncols, nrows = 25, 6
    xmin, dx, ymin, dy = -100.0, 0.25, 40.0, 0.25
    c, r = np.meshgrid(np.arange(ncols), np.arange(nrows))
    las = (0.31 * c - 0.12 * r + 0.4 * np.sin(c * r + 1.0)).astype(np.float32)
    los = (-1.7 + 0.05 * c * r + 0.3 * np.cos(c - 2 * r)).astype(np.float32)
    write_nadcon(folder, "test", ncols, nrows, xmin, dx, ymin, dy, las, los)
    write_nadcon(folder, "wild", ncols, nrows, xmin, dx, ymin, dy, (r * dy * 3600).astype(np.float32),
                 np.zeros_like(los))
    ys, xs = ymin + dy * np.arange(nrows), xmin + dx * np.arange(ncols)
    lat_shift = RegularGridInterpolator((ys, xs), las.astype(np.float64))
    lon_shift = RegularGridInterpolator((ys, xs), los.astype(np.float64))
    with open(os.path.join(folder, "nadcon_reference.txt"), "w") as f:
        for _ in range(200):
            lon = RNG.uniform(xs[0] + 1e-3, xs[-1] - 1e-3)
            lat = RNG.uniform(ys[0] + 1e-3, ys[-1] - 1e-3)
            p = [[lat, lon]]
            f.write("%.17g %.17g %.17g %.17g\n" % (lon, lat, lon - lon_shift(p)[0] / 3600, lat + lat_shift(p)[0] / 3600))


def east_north(folder):
    xmin, xmax, dx, ymin, ymax, dy = 1000.0, 1700.0, 100.0, 2000.0, 2400.0, 100.0
    ncols, nrows = 8, 5
    c, r = np.meshgrid(np.arange(ncols), np.arange(nrows))
    east = (0.5 + 0.02 * c - 0.015 * r + 0.01 * np.sin(c * r)).astype(np.float32)
    north = (-0.8 + 0.01 * c * r - 0.02 * np.cos(c + r)).astype(np.float32)
    header = struct.pack("<ffffff", xmin, xmax, dx, ymin, ymax, dy)
    for kind, values in (("E", (c * dx).astype(np.float32)), ("N", np.zeros_like(north))):
        with open(os.path.join(folder, "wild%s.bin" % kind), "wb") as f:
            f.write(header + values[:, ::-1].T.astype("<f4").tobytes())
    for kind, values in (("E", east), ("N", north)):
        # Column-wise from the east: columns east to west, each south to north.
        columns = values[:, ::-1].T
        with open(os.path.join(folder, "col%s.bin" % kind), "wb") as f:
            f.write(header + columns.astype("<f4").tobytes())
        # Row-wise from the north: rows north to south, each west to east.
        with open(os.path.join(folder, "row%s.bin" % kind), "wb") as f:
            f.write(header + values[::-1, :].astype("<f4").tobytes())
    ys, xs = ymin + dy * np.arange(nrows), xmin + dx * np.arange(ncols)
    east_shift = RegularGridInterpolator((ys, xs), east.astype(np.float64))
    north_shift = RegularGridInterpolator((ys, xs), north.astype(np.float64))
    with open(os.path.join(folder, "eastnorth_reference.txt"), "w") as f:
        for _ in range(200):
            e, n = RNG.uniform(xmin + 0.1, xmax - 0.1), RNG.uniform(ymin + 0.1, ymax - 0.1)
            p = [[n, e]]
            f.write("%.17g %.17g %.17g %.17g\n" % (e, n, e + east_shift(p)[0], n + north_shift(p)[0]))


def ntv2_record(key, value):
    key = key.encode().ljust(8)
    if isinstance(value, bytes):
        return key + value.ljust(8)
    if isinstance(value, int):
        return key + struct.pack("<i", value) + b"\0" * 4
    return key + struct.pack("<d", value)


def ntv2_sub_grid(name, parent, south, north, east, west, inc, lat_values, lon_values):
    out = b"".join(
        ntv2_record(k, v)
        for k, v in (
            ("SUB_NAME", name), ("PARENT", parent), ("CREATED", b"20261213"), ("UPDATED", b"20261213"),
            ("S_LAT", south), ("N_LAT", north), ("E_LONG", east), ("W_LONG", west),
            ("LAT_INC", inc), ("LONG_INC", inc), ("GS_COUNT", lat_values.size),
        )
    )
    for la, lo in zip(lat_values.ravel(), lon_values.ravel()):
        out += struct.pack("<ffff", la, lo, 0.01, 0.01)
    return out


def ntv2_header(count):
    return b"".join(
        ntv2_record(k, v)
        for k, v in (
            ("NUM_OREC", 11), ("NUM_SREC", 11), ("NUM_FILE", count), ("GS_TYPE", b"SECONDS"),
            ("VERSION", b"NTv2.0"), ("SYSTEM_F", b"NTF"), ("SYSTEM_T", b"RGF93"),
            ("MAJOR_F", 6378249.2), ("MINOR_F", 6356515.0), ("MAJOR_T", 6378137.0), ("MINOR_T", 6356752.314),
        )
    )


def ntv2(folder):
    # Seconds, longitudes positive west: the parent spans 2°E..4°E (west -14400..-7200), 46°N..48°N.
    def grid(south, north, east, west, inc, phase):
        rows, cols = int(round((north - south) / inc)) + 1, int(round((west - east) / inc)) + 1
        r, c = np.meshgrid(np.arange(rows), np.arange(cols), indexing="ij")
        lat = (1.5 + 0.1 * r - 0.05 * c + 0.2 * np.sin(r + c + phase)).astype(np.float32)
        lon = (-2.0 + 0.07 * c + 0.03 * r * c / (rows + cols)).astype(np.float32)
        return lat, lon

    header = ntv2_header(2)
    parent = grid(165600.0, 172800.0, -14400.0, -7200.0, 1800.0, 0.0)
    child = grid(167400.0, 169200.0, -12600.0, -10800.0, 600.0, 1.0)
    out = header + ntv2_sub_grid(b"PARENT", b"NONE", 165600.0, 172800.0, -14400.0, -7200.0, 1800.0, *parent)
    out += ntv2_sub_grid(b"CHILD", b"PARENT", 167400.0, 169200.0, -12600.0, -10800.0, 600.0, *child)
    out += b"END     " + b"\0" * 8
    with open(os.path.join(folder, "nested.gsb"), "wb") as f:
        f.write(out)
    r, _ = np.meshgrid(np.arange(5), np.arange(5), indexing="ij")
    lat = (r * 1800.0).astype(np.float32)
    out = ntv2_header(1) + ntv2_sub_grid(b"WILD", b"NONE", 165600.0, 172800.0, -14400.0, -7200.0, 1800.0, lat,
                                         np.zeros_like(lat))
    with open(os.path.join(folder, "wild.gsb"), "wb") as f:
        f.write(out + b"END     " + b"\0" * 8)


# The national grid's Transverse Mercator, as the set-up's projection parameters give it to the shift.
NATIONAL_GRID = "+proj=tmerc +lat_0=49 +lon_0=-2 +k=0.9996012717 +x_0=400000 +y_0=-100000"


def cct(pipeline, points):
    text = "".join("%.12f %.12f 0 0\n" % p for p in points)
    out = subprocess.run(["cct", "-d", "12"] + pipeline.split(), input=text, capture_output=True, text=True,
                         check=True).stdout
    return [tuple(float(v) for v in line.split()[:2]) for line in out.splitlines() if line.strip()]


def ostn(folder):
    xmin, xmax, dx, ymin, ymax, dy = 400000.0, 420000.0, 2000.0, 200000.0, 220000.0, 2000.0
    ncols, nrows = 11, 11
    c, r = np.meshgrid(np.arange(ncols), np.arange(nrows))
    east = (95.0 + 0.3 * c - 0.2 * r + 0.1 * np.sin(c * r)).astype(np.float32)
    north = (-80.0 + 0.05 * c * r - 0.2 * np.cos(c + r)).astype(np.float32)
    header = struct.pack("<ffffff", xmin, xmax, dx, ymin, ymax, dy)
    for kind, values in (("E", east), ("N", north)):
        with open(os.path.join(folder, "OSTN15%s.BIN" % kind), "wb") as f:
            f.write(header + values[::-1, :].astype("<f4").tobytes())
    ys, xs = ymin + dy * np.arange(nrows), xmin + dx * np.arange(ncols)
    east_shift = RegularGridInterpolator((ys, xs), east.astype(np.float64))
    north_shift = RegularGridInterpolator((ys, xs), north.astype(np.float64))
    grid = [(RNG.uniform(xmin + 100, xmax - 2100), RNG.uniform(ymin + 100, ymax - 2100)) for _ in range(40)]
    etrs = cct("-I +ellps=GRS80 " + NATIONAL_GRID, grid)
    shifted = [(e + east_shift([[n, e]])[0], n + north_shift([[n, e]])[0]) for e, n in grid]
    osgb = cct("-I +ellps=airy " + NATIONAL_GRID, shifted)
    with open(os.path.join(folder, "ostn_reference.txt"), "w") as f:
        for (lon, lat), (olon, olat) in zip(etrs, osgb):
            f.write("%.17g %.17g %.17g %.17g\n" % (lat, lon, olat, olon))


if __name__ == "__main__":
    nadcon(sys.argv[1])
    east_north(sys.argv[1])
    ntv2(sys.argv[1])
    ostn(sys.argv[1])
