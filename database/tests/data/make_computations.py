#!/usr/bin/python3
"""Builds computations.vdb, the computation definition fixture of the database tests, with Python's struct
module: one "Adjustment Definitions" block (34) per stored data version.

Each block holds two definitions. The first has entries for observations 5 (latitude, type 30) and 6
(GPS, type 20) and one for observation 99, which no definition list holds; the second has none.

  version 0: 168-byte records, then an int32 and 144 bytes; 48-byte entries
  version 2: 176-byte records; 48-byte entries
  version 3: 176-byte records; 80-byte entries of the older layout
  version 6: 176-byte records; 80-byte entries as they are held

Usage: make_computations.py [output folder]; the default is the folder of this script.
"""
import os
import struct
import sys

RECORD = "<50s2xiiIiIiiffffiii21sBBB4xii3diB3x"
ENTRY = "<iIffiiIfiiiffffii8si"
ENTRY48 = "<iififiI4xfi8x"
assert struct.calcsize(RECORD) == 176
assert struct.calcsize(ENTRY) == 80
assert struct.calcsize(ENTRY48) == 48


def record(name, ident, priority, rank, min_timeout, reference, unit, form, present, setting_f):
    return struct.pack(RECORD, name.encode("cp1252"), ident, 3, rank, 4, 0x11, 10, 1, 80.0, 1.0,
                       min_timeout, 7.0, setting_f, 0, 0, b"second", present, unit, form, 0, 4326,
                       *reference, priority, 10)


FIRST = dict(name="Main", ident=1, priority=2, rank=1, min_timeout=3.0, reference=(6378137.0, 0.0, 0.0),
             unit=25, form=2, present=1, setting_f=0)
SECOND = dict(name="Backup", ident=2, priority=-1, rank=0, min_timeout=5.0, reference=(6378.137, 0.0, 0.0),
              unit=25, form=2, present=1, setting_f=50)


def entries48():
    # state, option 0, A, option 2, B, option 1, time-out (whole seconds), M, observation id
    return [struct.pack(ENTRY48, 0, 1, 1.5, 0, 4.0, 1, 12, 0.25, 5),
            struct.pack(ENTRY48, 0, 0, 1.0, 1, 5.0, 0, 0, 0.0, 6),
            struct.pack(ENTRY48, 0, 1, 1.0, 1, 5.0, 1, 9, 0.0, 99)]


def entries_v3():
    out = []
    for state, ident, mode, timeout, p in ((0, 5, 0x35, 0.0, 2.9), (1, 6, 0x12, 8.0, -3.5), (0, 99, 0x20, 1.0, 0)):
        e = bytearray(80)
        struct.pack_into("<iififiIfi", e, 0, state, 1, 2.0, 0, 6.0, 1, mode, 0.5, ident)
        struct.pack_into("<f", e, 52, timeout)
        e[56] = 1
        struct.pack_into("<f", e, 64, 0.75)
        e[68] = 0
        struct.pack_into("<ff", e, 72, p, 4.2)
        out.append(bytes(e))
    return out


def entries_current():
    return [struct.pack(ENTRY, 0, 0x23, 1.0, 5.0, 3, 4, 0x41, 0.5, 5, 0, 0, 15.0, 15.0, 0.1, 0.2, 7, 8,
                        bytes(8), -1),
            struct.pack(ENTRY, 2, 7, 1.0, 5.0, 0, 0, 0x20, 0.0, 6, 0, 0, 0.0, 0.0, 0.0, 0.0, 0, 0, bytes(8), -1)]


def definitions(version):
    out = b""
    for fields, entries in ((FIRST, {0: entries48, 2: entries48, 3: entries_v3, 6: entries_current}[version]()),
                            (SECOND, [])):
        r = record(**fields)
        if version == 0:
            out += r[:168] + struct.pack("<i", 77) + bytes(144)
        else:
            out += r
        out += struct.pack("<I", len(entries)) + b"".join(entries)
    return out


def block(block_type, payload):
    return struct.pack("<ii", block_type, len(payload)) + payload


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    blocks = [block(34, struct.pack("<BI", v, 2) + definitions(v)) for v in (0, 2, 3, 6)]
    with open(os.path.join(folder, "computations.vdb"), "wb") as out:
        out.write(struct.pack("<i", len(blocks)) + b"".join(blocks))


if __name__ == "__main__":
    main()
