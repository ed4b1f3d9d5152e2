#!/usr/bin/python3
"""Writes small grid files of every single-grid format into a folder, for the grid loader tests.

Node (c, r), counted from the west and from the south, holds 100 * r + c + 0.25 in every grid, so a
test can check any node without the script. GDAL (python3-gdal) reads the NADCON, NGS and GTX ones as
a reference.
"""
import struct
import sys
from pathlib import Path


def value(c, r):
    return 100.0 * r + c + 0.25


def nadcon(path, columns, rows, offset):
    record = (columns + 1) * 4
    head = b"NADCON fixture".ljust(56) + b"NADGRD  " + struct.pack(
        "<iiifffff", columns, rows, 1, -100.0, 0.25, 30.0, 0.5, 0.0)
    out = bytearray(head.ljust(record, b"\0"))
    for r in range(rows):
        out += struct.pack("<i", r + 1)
        out += struct.pack("<%df" % columns, *[value(c, r) + offset for c in range(columns)])
    Path(path).write_bytes(out)


def ngs(path, columns, rows):
    out = bytearray(struct.pack("<ddddiii", 40.0, 250.0, 0.5, 0.25, rows, columns, 1))
    for r in range(rows):
        out += struct.pack("<%df" % columns, *[value(c, r) for c in range(columns)])
    Path(path).write_bytes(out)


def gtx(path, columns, rows, order):
    out = bytearray(struct.pack(order + "ddddii", 40.0, 10.0, 0.5, 0.25, rows, columns))
    for r in range(rows):
        out += struct.pack(order + "%df" % columns, *[value(c, r) for c in range(columns)])
    Path(path).write_bytes(out)


def dsbb(path, columns, rows, z):
    out = bytearray(b"DSBB" + struct.pack("<HHdddddd", columns, rows, 0.0, 10.0, 50.0, 53.0, z[0], z[1]))
    for r in range(rows):
        out += struct.pack("<%df" % columns, *[value(c, r) for c in range(columns)])
    Path(path).write_bytes(out)


def nrcan(path, columns, rows):
    head = struct.pack("<iiiiHHhhdh", 180000, 180000 + 60 * (rows - 1), -360000, -360000 + 30 * (columns - 1),
                       60, 30, 0, 1, 1000.0, 4)
    head = head.ljust(40, b"\0") + struct.pack("<h", 0)
    head = head.ljust(48, b"\0") + struct.pack("<h", 1)
    out = bytearray(head.ljust(80, b"\0"))
    for r in reversed(range(rows)):
        out += struct.pack("<%di" % columns, *[9999000 if (c, r) == (1, 1) else int(value(c, r) * 1000)
                                               for c in range(columns)])
    Path(path).write_bytes(out)


def six_floats(path, head, columns, rows):
    out = bytearray(struct.pack("<6f", *head))
    for r in reversed(range(rows)):
        out += struct.pack("<%df" % columns, *[value(c, r) for c in range(columns)])
    Path(path).write_bytes(out)


def record(order, label, kind, value):
    if kind == "i":
        packed = struct.pack(order + "i4x", value)
    elif kind == "d":
        packed = struct.pack(order + "d", value)
    else:
        packed = value.ljust(8).encode()
    return label.ljust(8).encode() + packed


def ntv2(path, order, subgrids, count_override=None):
    """Sub-grids in seconds, each 4 columns by 3 rows; sub-grid g adds 1000 * g to its nodes."""
    out = bytearray()
    for label, kind, v in (("NUM_OREC", "i", 11), ("NUM_SREC", "i", 11), ("NUM_FILE", "i", subgrids),
                           ("GS_TYPE", "s", "SECONDS"), ("VERSION", "s", "NTv2.0"), ("SYSTEM_F", "s", "FROM"),
                           ("SYSTEM_T", "s", "TO"), ("MAJOR_F", "d", 6378137.0), ("MINOR_F", "d", 6356752.314),
                           ("MAJOR_T", "d", 6378388.0), ("MINOR_T", "d", 6356911.946)):
        out += record(order, label, kind, v)
    columns, rows = 4, 3
    for g in range(subgrids):
        south, west = 180000.0 + 3600.0 * g, 36000.0
        count = count_override if count_override is not None else columns * rows
        for label, kind, v in (("SUB_NAME", "s", "GRID%d" % g), ("PARENT", "s", "NONE" if g == 0 else "GRID0"),
                               ("CREATED", "s", ""), ("UPDATED", "s", ""), ("S_LAT", "d", south),
                               ("N_LAT", "d", south + 60.0 * (rows - 1)), ("E_LONG", "d", west - 60.0 * (columns - 1)),
                               ("W_LONG", "d", west), ("LAT_INC", "d", 60.0), ("LONG_INC", "d", 60.0),
                               ("GS_COUNT", "i", count)):
            out += record(order, label, kind, v)
        for r in range(rows):
            for c in reversed(range(columns)):
                out += struct.pack(order + "4f", value(c, r) + 1000 * g, -value(c, r) - 1000 * g, 0.0, 0.0)
    out += record(order, "END", "d", 0.0)
    Path(path).write_bytes(out)


def main(folder):
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    nadcon(folder / "pair.las", 25, 12, 0.0)
    nadcon(folder / "pair.los", 25, 12, 0.5)
    nadcon(folder / "short.los", 25, 11, 0.5)
    ngs(folder / "geoid.bin", 14, 10)
    gtx(folder / "geoid_be.gtx", 9, 7, ">")
    gtx(folder / "geoid_le.gtx", 9, 7, "<")
    gtx(folder / "wide_le.gtx", 70000, 1, "<")
    gtx(folder / "wide_be.gtx", 70000, 1, ">")
    dsbb(folder / "grid.dsbb", 11, 7, (-5.0, 8.0))
    dsbb(folder / "flat.dsbb", 11, 7, (0.0, 8.0))
    dsbb(folder / "one_column.dsbb", 1, 7, (-5.0, 8.0))
    ntv2(folder / "two.gsb", "<", 2)
    ntv2(folder / "two_be.gsb", ">", 2)
    ntv2(folder / "lying_count.gsb", "<", 2, 0x7fffffff)
    nrcan(folder / "grid.nrcan", 8, 6)
    six_floats(folder / "grid.eednnd", (1000.0, 1800.0, 100.0, 5000.0, 5500.0, 100.0), 9, 6)
    six_floats(folder / "grid.lldlld", (180000.0, 180300.0, 60.0, -360000.0, -359760.0, 30.0), 9, 6)


if __name__ == "__main__":
    main(sys.argv[1])
