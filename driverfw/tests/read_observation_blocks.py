#!/usr/bin/python3
"""Reads the observation blocks of an output buffer as the controlling process does, with the standard library.

Usage: read_observation_blocks.py <buffer name>

Prints a line per block, "block 3 navigation type=11 capacity=... records=...", numbered from 0 as the
buffer's descriptors and vek_controller number them, and then one line per record of the position (35),
navigation (11), navigation ring (86), motion (40), motion ring (49) and USBL (39) blocks, each record
unpacked at its offsets. A ring block's records are printed in
time order: once the ring has wrapped, the oldest record is the first one older than the record at slot 0.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "ipc", "tests"))
from read_ipc_buffer import segment  # noqa: E402

SYSTEMTIME = "<8H"


def when(data, offset):
    y, mo, _, d, h, mi, s, ms = struct.unpack_from(SYSTEMTIME, data, offset)
    return "%04d-%02d-%02dT%02d:%02d:%02d.%03d" % (y, mo, d, h, mi, s, ms)


def position(r):
    lat_id, kind, lat, lon_id, value52, lon, h_id, unit, height, model = struct.unpack_from(
        "<iid iid iid i", r, 32)
    sats = struct.unpack_from("<12i", r, 84)
    fix, s_lat, s_lon, s_h = struct.unpack_from("<ifff", r, 168)
    types = struct.unpack_from("<6i", r, 184)
    s3, age, count = struct.unpack_from("<ffi", r, 244)
    return ("time=%s ids=%d,%d,%d kind=%d lat=%r lon=%r height=%r unit=%d fix=%d sigmas=%g,%g,%g,%g sats=%d "
            "first_sat=%d dop_types=%s" % (when(r, 0), lat_id, lon_id, h_id, kind, lat, lon, height, unit, fix,
                                           s_lat, s_lon, s_h, s3, count, sats[0], ",".join(map(str, types))))


def navigation(r):
    nav_id, second, value, sd = struct.unpack_from("<iidf", r, 16)
    return "time=%s id=%d value=%r sd=%g" % (when(r, 0), nav_id, value, sd)


def motion(r):
    pitch_id, = struct.unpack_from("<i", r, 16)
    pitch, sd_p, roll_id, roll, sd_r, heave_id, heave, sd_h, flags = struct.unpack_from("<dfi dfi dfi", r, 24)
    means = struct.unpack_from("<4d", r, 72)
    return ("time=%s ids=%d,%d,%d pitch=%r roll=%r heave=%r flags=%d means=%r,%r,%r window=%r" %
            ((when(r, 0), pitch_id, roll_id, heave_id, pitch, roll, heave, flags) + means))


def usbl(r):
    x_id, sx, x, y_id, sy, y, z_id, sz, z = struct.unpack_from("<ifd ifd ifd", r, 16)
    pitch, roll, heading, accuracy = struct.unpack_from("<4f", r, 64)
    return ("time=%s ids=%d,%d,%d xyz=%r,%r,%r sd=%g,%g,%g attitude=%g,%g,%g accuracy=%g" %
            (when(r, 0), x_id, y_id, z_id, x, y, z, sx, sy, sz, pitch, roll, heading, accuracy))


FORMATS = {35: (256, position), 11: (56, navigation), 86: (56, navigation), 40: (120, motion),
           49: (120, motion), 39: (96, usbl)}
# The names vek_controller gives the blocks.
NAMES = {35: "position", 11: "navigation", 86: "navigation ring", 40: "motion", 49: "motion ring", 39: "usbl"}


def time_order(records):
    """The ring's records from the oldest: the first slot whose time is before slot 0's."""
    first = next((i for i in range(1, len(records)) if when(records[i], 0) < when(records[0], 0)), 0)
    return records[first:] + records[:first]


def main(name):
    size, generation = struct.unpack("<II", segment(name + "_MNGT")[:8])
    data = segment("%s_%d" % (name, generation))
    count, = struct.unpack_from("<I", data, 0)
    start = 24 + 56 * count
    for i in range(count):
        btype, bsize = struct.unpack_from("<iI", data, 24 + 56 * i)
        records, = struct.unpack_from("<I", data, 24 + 56 * i + 32)
        record_size, = struct.unpack_from("<I", data, 24 + 56 * i + 40)
        offset, = struct.unpack_from("<I", data, 24 + 56 * i + 48)
        if btype not in FORMATS:
            continue
        width, show = FORMATS[btype]
        assert record_size == width, (btype, record_size)
        rows = [data[start + offset + k * width:start + offset + (k + 1) * width] for k in range(records)]
        if btype in (86, 49):
            rows = time_order(rows)
        print("block %d %s type=%d capacity=%d records=%d" % (i, NAMES[btype], btype, bsize // width, records))
        for row in rows:
            print("  " + show(row))


if __name__ == "__main__":
    main(sys.argv[1])
