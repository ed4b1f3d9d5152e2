#!/usr/bin/python3
"""Writes a vgf model file with every block kind, the same stream inside a TDR container, and the dump the
reader must give of it.

Usage: vgf_fixture.py OUTPUT_FOLDER
Writes OUTPUT_FOLDER/model.vgf, OUTPUT_FOLDER/model.tdr and OUTPUT_FOLDER/model.dump. The dump is written
from the model description below, independently of the C++ reader; cad/tests/VgfReaderTest.cpp prints the
model it reads in the same form.
"""
import math
import os
import struct
import sys

FIXED = {"Colr", "Data", "Fill", "Font", "Idnr", "Scmn", "Size", "Styl"}


def code(c):
    return c if isinstance(c, int) else int.from_bytes(c.encode("latin-1"), "big")


def block(c, payload=b"", flags=0):
    head = struct.pack("<I", code(c))
    if isinstance(c, str) and c in FIXED:
        return head + payload
    return head + struct.pack("<HI", flags, len(payload)) + payload


def hier(c, children, flags=1):
    return block(c, b"".join(children), flags)


def f64(*values):
    return struct.pack("<%dd" % len(values), *values)


def g(v):
    return "%.17g" % v


def key(c):
    return "%08x" % code(c)


class Element:
    def __init__(self, kind, ident):
        self.kind, self.id = kind, ident
        self.ints, self.reals, self.colours, self.texts, self.custom = {}, {}, {}, {}, {}
        self.body = []  # dump lines of the element's own content
        self.children = []

    def dump(self, depth, out):
        pad = "  " * depth
        out.append("%s%s id=%d" % (pad, self.kind, self.id))
        for k in sorted(self.ints):
            out.append("%s int %08x=%d" % (pad, k, self.ints[k]))
        for k in sorted(self.reals):
            out.append("%s real %08x=%s" % (pad, k, g(self.reals[k])))
        for k in sorted(self.colours):
            out.append("%s colour %08x=%d,%d,%d,%d" % ((pad, k) + self.colours[k]))
        for k in sorted(self.texts):
            out.append("%s text %08x=%s" % (pad, k, self.texts[k]))
        for k in sorted(self.custom):
            out.append("%s custom %s=%s" % (pad, k, self.custom[k]))
        for line in self.body:
            out.append("%s %s" % (pad, line))
        for child in self.children:
            child.dump(depth + 1, out)


def polyline(points):
    return "glin " + " ".join("%s,%s" % (g(x), g(y)) for x, y in points)


def arc_lines(sa, ea, cx, cy, r, ccw, heights=None):
    sx, sy = cx + r * math.sin(sa), cy + r * math.cos(sa)
    ex, ey = cx + r * math.sin(ea), cy + r * math.cos(ea)
    if heights is None:
        return "arc %s %s %s %s,%s %d %s,%s %s,%s" % (g(sa), g(ea), g(r), g(cx), g(cy), ccw, g(sx), g(sy), g(ex), g(ey))
    z0, z1 = heights
    return "arc3d %s %s %s %s,%s,%s %d %s,%s,%s %s,%s,%s" % (
        g(sa), g(ea), g(r), g(cx), g(cy), g((z0 + z1) / 2), ccw, g(sx), g(sy), g(z0), g(ex), g(ey), g(z1))


def arc_payload(sa, ea, cx, cy, r, ccw, heights=None):
    payload = f64(sa, ea, cx, cy, r) + bytes([ccw])
    return payload + (f64(*heights) if heights else b"")


def model():
    blocks = []
    root = Element("group", 1)
    expected_children = []

    # The line: every geometry piece, vertex columns on two pieces, colour and width.
    line = Element("line", 2)
    pts = [(0.0, 0.0), (10.5, 0.25), (0.0, 0.0)]
    spline_points = [(0, 0, 0), (1, 2, 3), (4, 5, 6), (7, 8, 9)]
    knots = [0, 0, 0, 0, 1, 1, 1, 1]
    line_blocks = [
        block("Colr", bytes([10, 20, 30, 40])),
        block("Size", struct.pack("<f", 2500.0)),
        block("glin", b"".join(f64(x, y) for x, y in pts)),
        block("glat", struct.pack("<I", code("idnr"))),
        block("glvi", struct.pack("<3i", 7, -8, 9)),
        block("garc", arc_payload(0.0, math.pi / 2, 10.0, 20.0, 2.0, 1)),
        block("glat", struct.pack("<I", code("vga1"))),
        block("glvd", f64(0.5, 1.5)),
        block("garc", arc_payload(0.25, 1.25, -3.0, 4.0, 5.0, 0, (2.0, 6.0))),
        block("gela", f64(1, 2, 3, 4, 5, 6, 7) + bytes([1])),
        block("gl3d", f64(1, 2, 3, 4, 5, 6)),
        block("gnur", struct.pack("<I", 4) + b"".join(f64(*p) for p in spline_points)
              + struct.pack("<I", len(knots)) + f64(*knots)),
        block("name", b"route 1"),
        block("hlnk", b""),
    ]
    line.colours[code("lcol")] = (10, 20, 30, 40)
    line.reals[code("lwid")] = 2.5
    line.texts[code("name")] = "route 1"
    line.texts[code("hlnk")] = ""
    line.body = [
        "closed=1",
        polyline(pts) + " icol %s=7,-8,9" % key("idnr"),
        arc_lines(0.0, math.pi / 2, 10.0, 20.0, 2.0, 1) + " rcol %s=0.5,1.5" % key("vga1"),
        arc_lines(0.25, 1.25, -3.0, 4.0, 5.0, 0, (2.0, 6.0)),
        "ellipse 1 2 3 4 5 6 7 1",
        "gl3d 1,2,3 4,5,6",
        "spline degree=3 points=4 knots=8",
    ]
    blocks.append(hier("line", [block("Idnr", struct.pack("<I", 2))] + line_blocks))
    expected_children.append(line)

    # The area: two boundaries, the second a hole, and the common attributes of each value kind.
    area = Element("area", 3)
    outer = [(0.0, 0.0), (0.0, 10.0), (10.0, 10.0), (10.0, 0.0), (0.0, 0.0)]
    hole = [(2.0, 2.0), (4.0, 2.0), (4.0, 4.0), (2.0, 2.0)]
    blocks.append(hier("area", [
        block("Idnr", struct.pack("<I", 3)),
        block("edge", bytes([0])),
        block("glin", b"".join(f64(x, y) for x, y in outer)),
        block("edge", bytes([5])),
        block("glin", b"".join(f64(x, y) for x, y in hole)),
        block("Colr", bytes([255, 0, 0, 255])),
        block("Size", struct.pack("<f", 500.0)),
        block("info", b"flood zone"),
        block("ffam", struct.pack("<i", -3)),
        block(1401, struct.pack("<i", 14)),
        block("ipre", struct.pack("<i", 77)),
        block("time", f64(1234.5)),
        block("fcol", struct.pack("<I", 0x80FF0000)),
        block("clsc", b"class A"),
        block("cstm", struct.pack("<I", 3) + b"".join(
            struct.pack("<I", len(k)) + k + struct.pack("<I", len(v)) + v
            for k, v in [(b"b", b"first"), (b"a", b"alpha"), (b"b", b"second")])),
    ]))
    area.colours[code("lcol")] = (255, 0, 0, 255)
    area.colours[code("fcol")] = (255, 0, 0, 128)
    area.reals[code("lwid")] = 0.5
    area.reals[code("time")] = 1234.5
    area.ints[code("ffam")] = -3
    area.ints[1401] = 14
    area.ints[code("icid")] = 77
    area.texts[code("info")] = "flood zone"
    area.texts[code("cscl")] = "class A"
    area.custom = {"a": "alpha", "b": "second"}
    area.body = ["edge hole=0", "  " + polyline(outer), "edge hole=1", "  " + polyline(hole)]
    expected_children.append(area)

    icon = Element("point", 4)
    blocks.append(hier("icon", [
        block("Idnr", struct.pack("<I", 4)),
        block("Colr", bytes([1, 2, 3, 4])),
        block("pos3", f64(100.0, 200.0, -5.5)),
        block("rad1", f64(1.5)),
        block("rad2", f64(2.5)),
        block("icnn", b"buoy"),
    ]))
    icon.colours[code("lcol")] = (1, 2, 3, 4)
    icon.reals[code("rad1")] = 1.5
    icon.reals[code("rad2")] = 2.5
    icon.texts[code("icnn")] = "buoy"
    icon.body = ["at 100 200 -5.5"]
    expected_children.append(icon)

    label = Element("point", 5)
    blocks.append(hier("labl", [
        block("Idnr", struct.pack("<I", 5)),
        block("Colr", bytes([9, 8, 7, 6])),
        block("pos2", f64(1.25, -2.0)),
        block("rad1", f64(9.0)),
        block("text", b"KP 12"),
    ]))
    label.colours[code("fncl")] = (9, 8, 7, 6)
    label.texts[code("text")] = "KP 12"
    label.body = ["at 1.25 -2 0"]
    expected_children.append(label)

    cloud = Element("cloud", 6)
    blocks.append(hier("pcld", [
        block("Idnr", struct.pack("<I", 6)),
        block("Colr", bytes([0, 0, 255, 255])),
        block("Size", struct.pack("<f", 3.0)),
        block("data", f64(1, 2, 3, 4, 5, 6)),
        block("decm", struct.pack("<i", 10)),
    ], flags=3))
    cloud.colours[code("fncl")] = (0, 0, 255, 255)
    cloud.reals[code("fsiz")] = 3.0
    cloud.ints[1021] = 1
    cloud.ints[1024] = 10
    cloud.body = ["point 1 2 3", "point 4 5 6"]
    expected_children.append(cloud)

    mesh = Element("mesh", 7)
    blocks.append(hier("tmsh", [
        block("Idnr", struct.pack("<I", 7)),
        block("Colr", bytes([5, 6, 7, 8])),
        block("vtcs", f64(0, 0, 1, 1, 0, 2, 0, 1, 3)),
        block("trgs", struct.pack("<3I", 0, 1, 2)),
    ]))
    mesh.colours[code("lcol")] = (5, 6, 7, 8)
    mesh.body = ["vertex 0 0 1", "vertex 1 0 2", "vertex 0 1 3", "triangle 0 1 2"]
    expected_children.append(mesh)

    # A nested group whose line repeats the identifier 2: the repair gives it the next one above 8.
    inner = Element("group", 8)
    inner_line = Element("line", 9)
    blocks.append(hier("grup", [
        block("Idnr", struct.pack("<I", 8)),
        block("layr", b"INNER"),
        hier("line", [block("Idnr", struct.pack("<I", 2)), block("gl3d", b"")]),
    ]))
    inner.texts[code("name")] = "INNER"
    inner_line.body = ["closed=0", "gl3d"]
    inner.children.append(inner_line)
    expected_children.append(inner)

    # The root's own blocks, and blocks every reader skips.
    root_blocks = [
        block("Idnr", struct.pack("<I", 1)),
        block("layr", b"ROOT"),
        block("wkte", b"ENGCRS[]"),
        block("wktp", b""),
        block("lwid", f64(0.75)),
        block("lcol", struct.pack("<I", 0xFF102030)),
        block("Fill", b"\0" * 4),
        block("Font", b"\0" * 6),
        block("Scmn", b"\0" * 8),
        block("Styl", b"\0"),
        block("zzzz", b"skipped"),
        block("grup".encode("latin-1")[::-1].decode("latin-1"), b"not a group"),
    ] + blocks + [block("Data", b"the rest of the group")]
    root.texts[code("name")] = "ROOT"
    root.texts[code("wkte")] = "ENGCRS[]"
    root.texts[code("wktp")] = ""
    root.reals[code("lwid")] = 0.75
    root.colours[code("lcol")] = (0x10, 0x20, 0x30, 0xFF)
    root.ints[1500] = 10
    root.children = expected_children

    stream = bytes([0x81]) + b"VGF\r\n\x1a\n" + b"".join([
        block("grup", b"flat group, skipped", flags=0),
        block("abcd", b"top-level block, skipped"),
        hier("grup", root_blocks),
    ])
    out = []
    root.dump(0, out)
    return stream, out


def tdr(stream):
    head = b"%% TDR 2.1 Binary\n" + b"created by the fixture writer\n" + b"%%\x0c\n"

    def plain_tag(ident, size):  # big-endian plain layout
        return struct.pack(">iiH", ident, size, 0) + b"\0" * 22

    def extended_tag(ident, size):  # little-endian extended layout, the 64-bit size in use
        return (struct.pack("<iiH", ident, -1, 0) + bytes([1, 0, 1]) + struct.pack("<H", 0)
                + struct.pack("<q", size) + b"\0" * 9)

    data = extended_tag(1600, len(stream)) + stream
    return head + plain_tag(10640, len(data)) + data + plain_tag(999999999, 0)


def main():
    folder = sys.argv[1]
    stream, dump = model()
    with open(os.path.join(folder, "model.vgf"), "wb") as f:
        f.write(stream)
    with open(os.path.join(folder, "model.tdr"), "wb") as f:
        f.write(tdr(stream))
    with open(os.path.join(folder, "model.dump"), "w") as f:
        f.write("\n".join(dump) + "\n")


if __name__ == "__main__":
    main()
