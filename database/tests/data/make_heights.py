#!/usr/bin/python3
"""Builds heights.vdb, the height definition fixture of the database tests, with Python's struct module.

One block each of the old per-system height blocks and of the current height block, in this order:
- block 24 (336-byte records): system 1, both ids enabled;
- block 25 (400-byte records): system 2, only the id at 16 enabled;
- block 28 (2,368-byte records): system 3 with nothing enabled, and system 9, which has no object;
- block 30 (3,456-byte records): system 4 with a tide gauge on observation 40, and system 5 with its tide
  disabled (enable value at 324 of 0);
- block 31 (16-byte records): systems 6 and 7.

Usage: make_heights.py [output folder]; the default is the folder of this script.
"""
import os
import struct
import sys


def block(block_type, payload):
    return struct.pack("<ii", block_type, len(payload)) + payload


def database(blocks):
    return struct.pack("<i", len(blocks)) + b"".join(blocks)


def old(size, system, value, id16=0, id24=0, enable320=0, enable328=0):
    r = bytearray(size)
    struct.pack_into("<ii", r, 0, system, value)
    struct.pack_into("<i", r, 16, id16)
    struct.pack_into("<i", r, 24, id24)
    struct.pack_into("<i", r, 320, enable320)
    struct.pack_into("<i", r, 328, enable328)
    return r


def with_tide(r, method, enabled, sources, name):
    struct.pack_into("<ii", r, 8, method, 11)
    struct.pack_into("<i", r, 20, 3)
    struct.pack_into("<d", r, 32, 2.5)
    struct.pack_into("<i", r, 324, enabled)
    struct.pack_into("<4i", r, 336, *sources)
    struct.pack_into("<261s", r, 352, name)
    struct.pack_into("<4i", r, 1396, 0, 1, 13, 14)
    return r


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    blocks = [
        block(24, bytes(old(336, 1, 5, 201, 202, 1, 1))),
        block(25, bytes(old(400, 2, 6, 301, 302, 1, 0))),
        block(28, bytes(old(2368, 3, 7, 401, 402)) + bytes(old(2368, 9, 8, 501, 502, 1, 1))),
        block(30, bytes(with_tide(old(3456, 4, 9, 601, 602, 1, 1), 2, 1, (40, 0, 0, 0), b"gauge.txt"))
              + bytes(with_tide(old(3456, 5, 10), 1, 0, (0, 0, 0, 0), b""))),
        block(31, struct.pack("<4i", 16, 1, 6, 60) + struct.pack("<4i", 16, 1, 7, 70)),
    ]
    with open(os.path.join(folder, "heights.vdb"), "wb") as out:
        out.write(database(blocks))


if __name__ == "__main__":
    main()
