#!/usr/bin/python3
"""Builds filters.vdb, the filter definition fixture of the database tests, with Python's struct module.

Block 32 holds one position filter record of each stored form: version 0 (136 bytes), 1 and 2 (152 bytes),
3.0 (264 bytes, older stage layout), 3.2 (read as 3.0) and 3.1. A second block 32 holds a 3.1 record and
then one of version 4.0. Block 19 holds two observation filter records.

Version 0 records carry no version bytes: a reader peeks bytes 4 and 5, the object id's low half, so the
version 0 record here has an object id whose low 16 bits are 0.

Usage: make_filters.py [output folder]; the default is the folder of this script.
"""
import os
import struct
import sys

# The current record, field by field in offset order.
CURRENT = "<IBB2xiiIIddii5ddddd3iIddd3d3iiddiIdddiiii"
assert struct.calcsize(CURRENT) == 264


def block(block_type, payload):
    return struct.pack("<ii", block_type, len(payload)) + payload


def database(blocks):
    return struct.pack("<i", len(blocks)) + b"".join(blocks)


def version0():
    r = bytearray(136)
    struct.pack_into("<iiI", r, 0, 7, 0x20000, 3)
    struct.pack_into("<d", r, 16, 0.4)
    struct.pack_into("<i", r, 24, 1)
    struct.pack_into("<i", r, 40, 1)
    struct.pack_into("<d", r, 48, 0.07)
    struct.pack_into("<d", r, 64, 0.3)
    struct.pack_into("<iiii", r, 72, 6, 9, 0, 0)
    struct.pack_into("<d", r, 88, 0.2)
    struct.pack_into("<i", r, 96, 21)
    struct.pack_into("<ddd", r, 104, 4.0, 50.0, 2.0)
    struct.pack_into("<i", r, 132, 5)
    return bytes(r)


def version12(major, mode):
    r = bytearray(152)
    struct.pack_into("<IBB", r, 0, 152, major, 4)
    struct.pack_into("<iiI", r, 8, 7, 10 + major, mode)
    struct.pack_into("<d", r, 24, 0.3)
    struct.pack_into("<i", r, 32, 1)
    struct.pack_into("<d", r, 40, 0.8)
    struct.pack_into("<i", r, 48, 1)
    struct.pack_into("<d", r, 56, 0.09)
    struct.pack_into("<i", r, 64, 0)
    struct.pack_into("<d", r, 72, 0.6)
    struct.pack_into("<ii", r, 80, 3, 4)
    struct.pack_into("<d", r, 88, 2.5)
    struct.pack_into("<ii", r, 96, 8, 9)
    struct.pack_into("<d", r, 104, 0.4)
    struct.pack_into("<ii", r, 112, 7, 1)
    struct.pack_into("<ddd", r, 120, 6.0, 60.0, 0.5)
    return bytes(r)


def current(object_id, minor=1, major=3, mode=5, layout_mark=10):
    return struct.pack(
        CURRENT, 264, major, minor, 7, object_id, mode, 0x1100 | 0x1,
        0.2, -1.0, 0, 3, 0.5, 0.05, 0.05, 0.05, 0.5,
        1.0, 1.0, 1.0, 1.0, -2, -2, -2, 0, 0.1, 5.0, 5.0, 0.0, 0.0, 0.0, 0, 0, 0,
        10, 0.05, 0.1, 5, 0x2100, 5.0, 30.0, 1.0, 0, 0, 0, layout_mark)


def version30(object_id, minor):
    r = bytearray(current(object_id, minor))
    # Stages as (switch, value) pairs at 44/48, 72/80, 56/64, 88/96, 104/112.
    for switch, value, on, v in ((44, 48, 1, 0.9), (72, 80, 0, 0.07), (56, 64, 1, 0.02),
                                 (88, 96, 1, 0.04), (104, 112, 0, 0.6)):
        struct.pack_into("<i", r, switch, on)
        struct.pack_into("<d", r, value, v)
    return bytes(r)


def obs_filter(first, second, flags):
    return struct.pack("<iiii", first, second, 77, flags) + bytes(range(56))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    filters = (version0() + version12(1, 2) + version12(2, 2) + version30(30, 0) + version30(32, 2)
               + current(31))
    bad = current(40) + current(41, minor=0, major=4)
    observations = obs_filter(1, 2, 0) + obs_filter(3, 2, 1)
    with open(os.path.join(folder, "filters.vdb"), "wb") as out:
        out.write(database([block(32, filters), block(32, bad), block(19, observations)]))


if __name__ == "__main__":
    main()
