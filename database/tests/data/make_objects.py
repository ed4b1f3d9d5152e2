#!/usr/bin/python3
"""Builds objects.vdb, the object definition fixture of the database tests, with Python's struct module.

Block 5 holds one object record of each stored form, in the order current (384 bytes, version 5.0),
form 4 (1,424 bytes, version 4.0), form 3 (29,432 bytes, version 3) and form 2 (29,296 bytes). A second
block 5 holds a version 4.1 record, which a reader refuses.

Every field a form carries holds a value that tells which form and which field it came from.

Usage: make_objects.py [output folder]; the default is the folder of this script.
"""
import os
import struct
import sys


def block(block_type, payload):
    return struct.pack("<ii", block_type, len(payload)) + payload


def database(blocks):
    return struct.pack("<i", len(blocks)) + b"".join(blocks)


def ident(r, size, major, minor, object_id, name, reference):
    struct.pack_into("<iBBBB", r, 0, size, major, minor, 0x11, 0x22)
    struct.pack_into("<i36si", r, 8, object_id, name, reference)


def lists(r, at, base):
    for k in range(3):
        struct.pack_into("<10i", r, at + 40 * k, *[base + 10 * k + i for i in range(10)])


def current():
    r = bytearray(384)
    ident(r, 384, 5, 0, 1, b"Ship", 11)
    lists(r, 52, 100)
    struct.pack_into("<10i", r, 172, *range(40, 50))
    struct.pack_into("<4iidd", r, 212, 1, 2, 3, 4, 5, 6.5, 7.5)
    struct.pack_into("<5i", r, 248, 0, 9, 0, 5, 0)
    struct.pack_into("<iiifif", r, 308, 10, 0, 3, 1.5, 1, 900.0)
    return bytes(r)


def form4():
    r = bytearray(1424)
    ident(r, 1424, 4, 0, 350, b"Guns", 12)
    lists(r, 52, 200)
    struct.pack_into("<4i", r, 1248, 21, 22, 23, 24)
    struct.pack_into("<dd", r, 1264, 25.5, 26.5)
    struct.pack_into("<5i", r, 1280, 2, 27, 28, 29, 30)
    struct.pack_into("<10i", r, 1300, *range(31, 41))
    struct.pack_into("<iiif", r, 1340, 0, 41, 42, 2.5)
    struct.pack_into("<i", r, 1356, 0x7701)
    struct.pack_into("<f5i", r, 1360, 800.0, 43, 44, 45, 46, 47)
    return bytes(r)


def form3():
    r = bytearray(29432)
    ident(r, 29432, 3, 9, 7, b"Fish", 13)
    lists(r, 28056, 300)
    struct.pack_into("<4i", r, 29252, 51, 52, 53, 54)
    struct.pack_into("<dd", r, 29272, 55.5, 56.5)
    struct.pack_into("<5i", r, 29288, 3, 57, 58, 59, 60)
    struct.pack_into("<10i", r, 29308, *range(61, 71))
    struct.pack_into("<iiif", r, 29348, 14, 71, 72, 3.5)
    struct.pack_into("<i", r, 29364, 0x7702)
    struct.pack_into("<f5i", r, 29368, 700.0, 73, 74, 75, 76, 77)
    return bytes(r)


def form2():
    r = bytearray(29296)
    ident(r, 29296, 2, 0, 8, b"Tow", 14)
    lists(r, 28056, 400)
    struct.pack_into("<4i", r, 29256, 81, 82, 83, 84)
    struct.pack_into("<dd", r, 29272, 85.5, 86.5)
    struct.pack_into("<2i", r, 29288, 4, 87)
    return bytes(r)


def refused():
    r = bytearray(1424)
    ident(r, 1424, 4, 1, 9, b"Late", 15)
    return bytes(r)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    blocks = [block(5, current() + form4() + form3() + form2()), block(5, current() + refused())]
    with open(os.path.join(folder, "objects.vdb"), "wb") as out:
        out.write(database(blocks))


if __name__ == "__main__":
    main()
