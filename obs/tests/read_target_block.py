#!/usr/bin/python3
"""Decodes the record of the target block (type 89) with the standard library, independently of the packer.

Usage: read_target_block.py <file holding the record's bytes>

Prints the 28-byte header, then one line per packed target: its id, kind and attributes in the order packed,
each as id:value. The value's form comes from the attribute-type table below.
"""
import struct
import sys

BOOL_IDS = {204, 205, 300, 312, 504, 505, 602, 605, 608, 708}
INT_IDS = {5, 6, 8, 9, 103, 104, 105, 109, 113, 250, 251, 252, 253, 254, 255, 311, 451, 452, 453, 500, 501, 502,
           503, 702, 20001, 20002}
DOUBLE_IDS = {1, 2, 3, 4, 106, 107, 108, 110, 200, 201, 202, 203, 302, 303, 304, 305, 307, 308, 350, 351, 352,
              353, 354, 355, 400, 401, 601, 604, 607, 709}
TEXT_IDS = {100, 101, 102, 111, 112, 450, 506, 600, 603, 606}
PAIR_IDS = {20000, 301, 306}


def attribute(data, at):
    ident, = struct.unpack_from("<H", data, at)
    at += 2
    if ident in BOOL_IDS:
        value, = struct.unpack_from("<B", data, at)
        return ident, bool(value), at + 1
    if ident in INT_IDS:
        return (ident,) + struct.unpack_from("<i", data, at) + (at + 4,)
    if ident in DOUBLE_IDS:
        return (ident,) + struct.unpack_from("<d", data, at) + (at + 8,)
    if ident in TEXT_IDS:
        length, = struct.unpack_from("<i", data, at)
        text = data[at + 4:at + 4 + length]
        assert len(text) == length, (len(text), length)
        return ident, text.decode("latin-1"), at + 4 + length
    if ident in PAIR_IDS:
        return ident, struct.unpack_from("<2d", data, at), at + 16
    raise ValueError("attribute %d has no packed form" % ident)


def targets(record):
    y, mo, _, d, h, mi, s, ms = struct.unpack_from("<8H", record, 0)
    obs_id, count, reserved, length = struct.unpack_from("<iHHi", record, 16)
    out = ["time=%04d-%02d-%02dT%02d:%02d:%02d.%03d id=%d count=%d reserved=%d length=%d" %
           (y, mo, d, h, mi, s, ms, obs_id, count, reserved, length)]
    at = 28
    for _ in range(count):
        size, = struct.unpack_from("<I", record, at)
        at += 4
        end = at + size
        ident, kind, attributes = struct.unpack_from("<iHH", record, at)
        at += 8
        values = []
        for _ in range(attributes):
            key, value, at = attribute(record, at)
            values.append("%d:%r" % (key, value))
        assert at == end, (at, end)
        out.append("target id=%d kind=%d size=%d %s" % (ident, kind, size, " ".join(values)))
    assert at == 28 + length, (at, length)
    assert 28 + length <= len(record), (length, len(record))
    return "\n".join(out)


if __name__ == "__main__":
    with open(sys.argv[1], "rb") as f:
        print(targets(f.read()))
