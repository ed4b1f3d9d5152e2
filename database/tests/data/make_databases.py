#!/usr/bin/python3
"""Builds the project database fixtures of the database tests with Python's struct module.

current.vdb  blocks of the current forms: header definitions (33), observation definitions (40),
             node definitions (38), system definitions (43), history (35) and an observation events
             block (7), so that header link ids are kept.
old.vdb      the old forms: header definitions (1), observation definitions (37 and 4), node
             definitions (6), system definitions (27) and history (8).
short_systems.vdb  the oldest system definitions (2) beside the current ones (43).

Usage: make_databases.py [output folder]; the default is the folder of this script.
"""
import os
import struct
import sys

LE = "<"


def text(value, width):
    raw = value.encode("cp1252")
    return raw[:width].ljust(width, b"\0")


def block(block_type, payload):
    return struct.pack("<ii", block_type, len(payload)) + payload


def database(blocks):
    return struct.pack("<i", len(blocks)) + b"".join(blocks)


# Observation definitions, 240 bytes.
OBS = "<iii61sBBBiiiiii4sdddddddff11s11s14sf32s"
# Old forms: 200 bytes (block 37) and 192 bytes (block 4).
OBS200 = "<iii61sBBBiiiiii4sddddddff11s11s14sf"
OBS192 = "<iii61s3siiii12sddddddf11s11s14s"
NODE = "<iii61sBBBiiidddfffi"
NODE112 = "<iii61s3siiiddd"
SYS = "<iH2siiiiiiiiffi12siiii76s261s261s2siiiiB79s"
SYS148 = "<18i76s"
SYS512 = "<18i76s261s3si4iB79s"
HIS = "<iii8H8H260s260s"
HIS_OLD = "<i8Hi80s"

assert struct.calcsize(OBS) == 240
assert struct.calcsize(OBS200) == 200
assert struct.calcsize(OBS192) == 192
assert struct.calcsize(NODE) == 128
assert struct.calcsize(NODE112) == 112
assert struct.calcsize(SYS) == 776
assert struct.calcsize(SYS148) == 148
assert struct.calcsize(SYS512) == 512
assert struct.calcsize(HIS) == 564
assert struct.calcsize(HIS_OLD) == 104


def obs(id, link, system, name, fr, to, type, timeout, tags=("T1", "T2", "TAG3")):
    return struct.pack(OBS, id, link, system, text(name, 61), 0, 3, 4, fr, to, type, 7, 8, 9, b"\0" * 4,
                       1.25, 2.0, 3.0, 0.5, 0.25, 1.5, 0.01, 6.5, 7.5,
                       text(tags[0], 11), text(tags[1], 11), text(tags[2], 14), timeout, b"\0" * 32)


def node(id, number, name, type, obj, x, y, z):
    return struct.pack(NODE, id, number, 0, text(name, 61), 1, 25, 2, type, obj, 17, x, y, z,
                       0.01, 0.02, 0.03, 5)


def system(id, name, type, driver, keys=(0, 0, 0)):
    return struct.pack(SYS, 776, 2, b"\0\0", 8, 12, 16, -1, 24, type, driver, 36, 1.0, 44.5, 48,
                       b"\0" * 12, id, keys[0], keys[1], keys[2], text(name, 76), text("first text", 261),
                       text("second text", 261), b"\0\0", 680, 684, 688, 1, 9, b"\0" * 79)


def systime(year, month, day, hour, minute, second, ms):
    return (year, month, 0, day, hour, minute, second, ms)


def history(entries):
    """entries: action -> (value, start, end, user, comment); element 0 holds the count."""
    out = struct.pack(HIS, 0, 0, len(entries), *(0,) * 16, b"", b"")
    for action in range(1, 20):
        if action in entries:
            value, start, end, user, comment = entries[action]
            out += struct.pack(HIS, 1, action, value, *start, *end, text(user, 260), text(comment, 260))
        else:
            out += b"\0" * 564
    return out


def header_entry(record_id, data, link, flag=0):
    return struct.pack("<iBi", len(data), flag, record_id) + data + struct.pack("<i", link)


def old_header_entry(record_id, data, link, link2):
    return struct.pack("<i", record_id) + data + struct.pack("<ii", link, link2)


def current_file():
    header = b"".join([
        header_entry(139, struct.pack("<f", 37.0), 5),
        header_entry(153, text("US Survey Foot", 40) + struct.pack("<d", 0.3048006096), 6, flag=2),
        header_entry(230, struct.pack("<ii", 101, 102) + b"\0" * 104, -1),
        header_entry(83, b"free size!", 9),
        header_entry(230, struct.pack("<ii", 102, 201) + b"\0" * 104, 11),
    ])
    observations = b"".join([
        obs(1, 10, 100, "GNSS Latitude", 1, -1, 30, 5.0),
        obs(2, -10, 100, "GNSS Heading", 1, 2, 11, 5.0),
        obs(3, 30, 200, "Depth", 3, -1, 50, 0.0, tags=("DPT", "SDDPT", "Depth tag")),
    ])
    nodes = b"".join([
        node(1, 101, "Antenna", 2, 1, 1.0, 2.0, 10.0),
        node(2, 102, "Reference", 2, 1, 0.0, 0.0, 0.0),
        node(3, 201, "Transducer", 3, 2, -1.5, 0.25, -3.0),
    ])
    systems = b"".join([
        system(100, "GNSS receiver", 11, 110007),
        system(200, "Echo sounder", 1, 10003, keys=(4, 5, 0)),
    ])
    his = history({
        3: (42, systime(2024, 5, 6, 7, 8, 9, 123), systime(2024, 5, 6, 8, 9, 10, 456), "surveyor", "logged"),
        19: (-7, systime(2025, 1, 2, 23, 59, 58, 999), systime(2025, 1, 3, 0, 0, 1, 0), "", "last kind"),
    })
    events = struct.pack("<iiii", -1, 1, 2, 3)
    return database([block(33, header), block(40, observations), block(38, nodes), block(43, systems),
                     block(35, his), block(7, events)])


def old_file():
    header = b"".join([
        old_header_entry(139, struct.pack("<f", 16.0), 4, 7),
        old_header_entry(1, text("old line", 56), 8, 9),
    ])
    obs200 = struct.pack(OBS200, 11, 0, 100, text("N" * 61, 61), 9, 1, 2, 3, -1, 91, 4, 5, 6, b"\xff" * 4,
                         1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 0.5, 0.75,
                         text("ABCDEFGHIJK", 11), text("tag two", 11), text("third tag 1234", 14), 12.5)
    obs192 = struct.pack(OBS192, 12, -11, 100, text("Speed log", 61), b"xyz", 4, 5, 56, 77, b"\x55" * 12,
                         1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 0.5,
                         text("SPD", 11), text("VTG", 11), text("speed tag", 14))
    node112 = struct.pack(NODE112, 7, 107, 3, text("Old node", 61), b"abc", 2, 4, 1234, 1.5, 2.5, 3.5)
    sys512 = struct.pack(SYS512, *range(1, 19), text("L" * 76, 76), text("long text", 261), b"\0\0\0", 77,
                         680, 684, 688, 692, 5, b"\x66" * 79)
    his_old = struct.pack(HIS_OLD, 4, *systime(2003, 4, 5, 6, 7, 8, 9), 123, text("C" * 80, 80))
    return database([block(1, header), block(37, obs200), block(4, obs192), block(6, node112),
                     block(27, sys512), block(8, his_old)])


def short_systems_file():
    sys148 = struct.pack(SYS148, *range(101, 119), text("S" * 76, 76))
    return database([block(2, sys148), block(43, system(300, "Current", 3, 30003))])


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, content in (("current.vdb", current_file()), ("old.vdb", old_file()),
                          ("short_systems.vdb", short_systems_file())):
        with open(os.path.join(folder, name), "wb") as out:
            out.write(content)


if __name__ == "__main__":
    main()
