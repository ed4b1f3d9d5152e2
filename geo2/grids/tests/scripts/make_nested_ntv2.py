#!/usr/bin/python3
"""Writes an NTv2 file with a parent grid and two child grids, for the grid position operation tests.

The parent is the single grid of the given NTv2 file (Debian proj-data's ntf_r93.gsb). Each child covers
a part of the parent at half its spacing and holds the parent's bilinear value plus a small offset of its
own, so a conversion shows which grid it used. PROJ's cct reads the written file as the reference.

usage: make_nested_ntv2.py source.gsb nested.gsb
"""
import math
import struct
import sys
from pathlib import Path

RECORD = 16


def field(label, kind, value):
    if kind == "i":
        packed = struct.pack("<i4x", value)
    elif kind == "d":
        packed = struct.pack("<d", value)
    else:
        packed = value.ljust(8).encode()
    return label.ljust(8).encode() + packed


def read_parent(data):
    head = data[176:352]
    s_lat, n_lat, e_long, w_long, lat_inc, long_inc = struct.unpack_from("<d", head, 72)[0], *[
        struct.unpack_from("<d", head, o)[0] for o in (88, 104, 120, 136, 152)]
    count = struct.unpack_from("<i", head, 168)[0]
    rows = int(round((n_lat - s_lat) / lat_inc)) + 1
    columns = int(round((w_long - e_long) / long_inc)) + 1
    assert rows * columns == count
    nodes = [struct.unpack_from("<4f", data, 352 + RECORD * k) for k in range(count)]
    return dict(s_lat=s_lat, e_long=e_long, lat_inc=lat_inc, long_inc=long_inc, rows=rows, columns=columns,
                nodes=nodes)


def parent_value(parent, lat, west):
    """Bilinear value of the parent's latitude and longitude shifts at (seconds north, seconds west)."""
    fy = (lat - parent["s_lat"]) / parent["lat_inc"]
    fx = (west - parent["e_long"]) / parent["long_inc"]
    r, c = min(int(fy), parent["rows"] - 2), min(int(fx), parent["columns"] - 2)
    ty, tx = fy - r, fx - c

    def node(rr, cc):
        return parent["nodes"][rr * parent["columns"] + cc]

    out = []
    for k in (0, 1):
        a = node(r, c)[k] * (1 - tx) + node(r, c + 1)[k] * tx
        b = node(r + 1, c)[k] * (1 - tx) + node(r + 1, c + 1)[k] * tx
        out.append(a * (1 - ty) + b * ty)
    return out


def child(name, parent, south, north, west, east, bump):
    """Limits in degrees, east positive; the child's own offset varies from node to node."""
    lat_inc, long_inc = parent["lat_inc"] / 2, parent["long_inc"] / 2
    s, n, e, w = south * 3600, north * 3600, -east * 3600, -west * 3600
    rows = int(round((n - s) / lat_inc)) + 1
    columns = int(round((w - e) / long_inc)) + 1
    out = bytearray()
    for label, kind, v in (("SUB_NAME", "s", name), ("PARENT", "s", "FRANCE"), ("CREATED", "s", "nested"),
                           ("UPDATED", "s", "nested"), ("S_LAT", "d", s), ("N_LAT", "d", n), ("E_LONG", "d", e),
                           ("W_LONG", "d", w), ("LAT_INC", "d", lat_inc), ("LONG_INC", "d", long_inc),
                           ("GS_COUNT", "i", rows * columns)):
        out += field(label, kind, v)
    for r in range(rows):
        for c in range(columns):
            lat_shift, lon_shift = parent_value(parent, s + r * lat_inc, e + c * long_inc)
            wave = bump * (1.0 + 0.5 * math.sin(0.3 * r + 0.2 * c))
            out += struct.pack("<4f", lat_shift + wave, lon_shift - 0.5 * wave, 0.01, 0.01)
    return out


def main(source, target):
    data = Path(source).read_bytes()
    parent = read_parent(data)
    overview = bytearray(data[:176])
    overview[32:48] = field("NUM_FILE", "i", 3)
    parent_part = data[176:352 + RECORD * parent["rows"] * parent["columns"]]
    out = overview + parent_part
    out += child("PARIS", parent, 48.0, 49.5, 1.5, 3.5, 0.05)
    out += child("SUDOUEST", parent, 43.0, 44.0, -1.0, 0.5, -0.08)
    out += field("END", "d", 0.0)
    Path(target).write_bytes(out)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
