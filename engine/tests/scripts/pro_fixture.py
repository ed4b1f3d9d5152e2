#!/usr/bin/python3
"""Writes engine projects in our project file format for the conversion tests, byte by byte with the
standard library's struct module, so the file does not come from the engine that reads it.

Usage: pro_fixture.py FOLDER

Writes into FOLDER:
  lines.pro      layers "0", "DTM" and "LINES": the DTM square of points 1 (0, 0), 2 (1, 0), 3 (1, 1) and
                 4 (0, 1), only point 1 named; on LINES a free point, a survey line p1, p2 (R = 50), RP, p3,
                 p4, a survey line with KPs 0, 0.125 and 0.25 km, and a polyline
  truncated.pro  lines.pro cut in the middle of its records
  magic.pro      lines.pro with a wrong first byte
  count.pro      lines.pro claiming far more records than it holds
  text.pro       lines.pro whose first layer name claims more bytes than the file has
  triangle.pro   a DTM of three unnamed points 1 (0, 0), 2 (1, 0) and 3 (0, 1)
"""
import math
import os
import struct
import sys

HEADER_SIZE = 128
UNIT_CODE = 77
POINT, POLYLINE, SET = 1, 3, 5
NO_VALUE = -9.99e29


def text(value):
    data = value.encode("latin-1")
    return struct.pack("<H", len(data)) + data


def definition(name, fields):
    out = text(name) + struct.pack("<I", len(fields))
    for field, kind, size in fields:
        out += text(field) + struct.pack("<ii", kind, size)
    return out


# Definitions in the file, in order: their index is what the attribute rows name.
DEFINITIONS = [
    ("PointTML", [("kp", 2, 8), ("radius1", 2, 8), ("radius2", 2, 8), ("setrec", 1, 4), ("attr1", 2, 8),
                  ("attr2", 2, 8)]),
    ("Comments", [("comment1", 3, 256)]),
    ("HyperLink", [("hyperlink", 3, 256)]),
]


def point_row(kp=0.0, radius1=0.0, radius2=0.0, setrec=0, attr1=0.0, attr2=0.0):
    return struct.pack("<ii", 0, 1) + struct.pack("<dddi4xdd", kp, radius1, radius2, setrec, attr1, attr2)


def text_row(index, value):
    return struct.pack("<ii", index, 1) + value.encode("latin-1").ljust(256, b"\0")


def common(kind, layer, colour, name):
    return struct.pack("<B", 0) + struct.pack("<9i", kind, layer, colour, 0, 0, 0, 0, 0, 0) + text(name)


def rows(*items):
    return struct.pack("<I", len(items)) + b"".join(items)


def point_record(number, x, y, z, layer, colour=0, name="", attributes=()):
    body = struct.pack("<iddd", number, x, y, z) + struct.pack("<B", 0) + struct.pack("<5d6i", *([0.0] * 5),
                                                                                         *([0] * 6))
    return common(POINT, layer, colour, name) + body + rows(*attributes)


def line_header():
    return struct.pack("<idd", 0, 0.0, NO_VALUE)


def set_record(entries, layer, colour=0, name="", attributes=()):
    body = line_header() + struct.pack("<I", len(entries)) + struct.pack("<%di" % len(entries), *entries)
    return common(SET, layer, colour, name) + body + rows(*attributes)


def polyline_record(vertices, layer, colour=0, name="", attributes=()):
    body = line_header() + struct.pack("<BI", 0, len(vertices))
    for x, y in vertices:
        body += struct.pack("<dd", x, y)
    return common(POLYLINE, layer, colour, name) + body + rows(*attributes)


def project(layers, records, points):
    header = bytearray(HEADER_SIZE)
    header[0:8] = b"VEKPRO\r\n"
    struct.pack_into("<II", header, 8, 1, HEADER_SIZE)
    struct.pack_into("<9i", header, 16, 100, 0, 0, len(layers), len(records), points, 0, 0, UNIT_CODE)
    header[52:52 + 7] = b"fixture"
    settings = struct.pack("<dddiii", 1.0, 0.0, 0.0, UNIT_CODE, 0, 0) + text("") * 6
    settings += struct.pack("<iii", 0, 0, -1) + struct.pack("<d14i", 1.0, *([0] * 9), 1, 0, 0, 0, 0)
    settings += struct.pack("<4diii", 10.0, 10.0, 0.0, 0.0, 0, 0, 0) * 5
    out = bytes(header) + settings + struct.pack("<I", len(layers))
    for name, colour in layers:
        out += text(name) + struct.pack("<dd9i", 0.0, 0.0, colour, colour, 0, 0, 1, 0, 0, 0, 0)
    out += struct.pack("<I", len(DEFINITIONS)) + b"".join(definition(n, f) for n, f in DEFINITIONS)
    out += struct.pack("<I", 0)
    out += struct.pack("<I", len(records)) + b"".join(records)
    return out + b"VEKEND\r\n"


def lines_project():
    layers = [("0", 7), ("DTM", 3), ("LINES", 12)]
    dtm, lines = 1, 2
    records = [
        point_record(1, 0.0, 0.0, 10.0, dtm, name="P1"),
        point_record(2, 1.0, 0.0, 11.0, dtm),
        point_record(3, 1.0, 1.0, 12.0, dtm),
        point_record(4, 0.0, 1.0, 13.0, dtm),
        # 5: a free point named in Latin-1, with radii, values, a comment and a hyperlink.
        point_record(5, 500.0, 600.0, 7.0, lines, colour=5, name="Free \xc4",
                     attributes=(point_row(radius1=2.5, attr1=7.0), text_row(1, "note \xe9"),
                                 text_row(2, "http://example.org/a"))),
    ]
    # 6: the arc line, whose points are records 7 to 11; p2 turns clockwise about RP onto p3.
    arc_set = 6
    records.append(set_record([10, 11, -12, 13, 14], lines, colour=2, name="Arc line"))
    arc_points = [
        (10, 0.0, 0.0, 0.0, 0.0, 1.0),
        (11, 100.0, 0.0, 0.100, 50.0, 2.0),
        (12, 100.0, -50.0, 0.0, 0.0, 0.0),
        (13, 150.0, -50.0, 0.100 + 0.025 * math.pi, 0.0, 3.0),
        (14, 150.0, -150.0, 0.200 + 0.025 * math.pi, 0.0, 4.0),
    ]
    for number, x, y, kp, radius, value in arc_points:
        records.append(point_record(number, x, y, 0.0, lines, name="RP" if number == 12 else "",
                                    attributes=(point_row(kp=kp, radius1=radius, setrec=arc_set, attr1=value,
                                                          attr2=-value),)))
    # 12: the KP line, whose points are records 13 to 15.
    kp_set = 12
    records.append(set_record([20, 21, 22], lines, name="KP line"))
    for number, x, kp in [(20, 0.0, 0.0), (21, 125.0, 0.125), (22, 250.0, 0.25)]:
        records.append(point_record(number, x, 1000.0, 0.0, lines,
                                    attributes=(point_row(kp=kp, setrec=kp_set),)))
    # 16: a polyline in colour 4 with a comment.
    records.append(polyline_record([(0.0, 2000.0), (10.0, 2000.0), (10.0, 2010.0)], lines, colour=4,
                                   name="Pl", attributes=(text_row(1, "along the quay"),)))
    points = sum(1 for r in records if struct.unpack_from("<i", r, 1)[0] == POINT)
    return project(layers, records, points)


def triangle_project():
    records = [point_record(n, x, y, float(n), 1) for n, x, y in [(1, 0.0, 0.0), (2, 1.0, 0.0), (3, 0.0, 1.0)]]
    return project([("0", 7), ("DTM", 3)], records, len(records))


def main():
    folder = sys.argv[1]
    whole = lines_project()
    damaged = {
        "lines.pro": whole,
        "truncated.pro": whole[:len(whole) * 2 // 3],
        "magic.pro": b"X" + whole[1:],
        "count.pro": whole[:32] + struct.pack("<i", 0x7FFFFFF0) + whole[36:],
    }
    # The first layer's name: the layer count follows the settings, the name's length follows the count.
    settings_size = 3 * 8 + 3 * 4 + 6 * 2 + 3 * 4 + 8 + 14 * 4 + 5 * (4 * 8 + 3 * 4)
    at = HEADER_SIZE + settings_size + 4
    damaged["text.pro"] = whole[:at] + struct.pack("<H", 0xFFFF) + whole[at + 2:]
    damaged["triangle.pro"] = triangle_project()
    for name, data in damaged.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
