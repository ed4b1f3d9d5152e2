#!/usr/bin/python3
"""ezdxf (Debian python3-ezdxf) as the outside reference for our DXF files.

  dxf_ezdxf.py read FILE   prints one line per point, line, polyline, text, circle or insert of the model
                           space: kind layer closed x,y,z;x,y,z... for the first three, then
                           text layer x,y,z height rotation width oblique characters
                           circle layer x,y,z radius
                           insert layer block x,y,z xscale,yscale,zscale rotation
                           and a line "audit: message" for each error ezdxf's audit finds.
  dxf_ezdxf.py write FILE  writes an R2010 drawing of a point, a line, a closed lightweight polyline at a
                           height, 3-D polylines at one height and at varying heights, a circle, a text, an arc
                           and an insert of a block of its own.
"""
import sys

import ezdxf


def fmt(points):
    return ";".join("%.17g,%.17g,%.17g" % (p[0], p[1], p[2] if len(p) > 2 else 0.0) for p in points)


def read(path):
    doc = ezdxf.readfile(path)
    for error in doc.audit().errors:
        print("audit:", error.message)
    for e in doc.modelspace():
        kind = e.dxftype()
        if kind == "POINT":
            print("point", e.dxf.layer, 0, fmt([e.dxf.location]))
        elif kind == "LINE":
            print("line", e.dxf.layer, 0, fmt([e.dxf.start, e.dxf.end]))
        elif kind == "POLYLINE":
            print("polyline", e.dxf.layer, int(e.is_closed), fmt([v.dxf.location for v in e.vertices]))
        elif kind == "LWPOLYLINE":
            z = e.dxf.elevation
            print("polyline", e.dxf.layer, int(e.closed), fmt([(x, y, z) for x, y in e.get_points("xy")]))
        elif kind == "TEXT":
            print("text", e.dxf.layer, fmt([e.dxf.insert]), "%.17g %.17g %.17g %.17g" % (
                e.dxf.height, e.dxf.rotation, e.dxf.width, e.dxf.oblique), e.dxf.text)
        elif kind == "CIRCLE":
            print("circle", e.dxf.layer, fmt([e.dxf.center]), "%.17g" % e.dxf.radius)
        elif kind == "INSERT":
            print("insert", e.dxf.layer, e.dxf.name, fmt([e.dxf.insert]), "%.17g,%.17g,%.17g %.17g" % (
                e.dxf.xscale, e.dxf.yscale, e.dxf.zscale, e.dxf.rotation))


def write(path):
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_point((1.25, 2.5, 3.75), dxfattribs={"layer": "PTS"})
    msp.add_line((0, 0), (10, 5), dxfattribs={"layer": "LINES"})
    msp.add_lwpolyline([(0, 0), (4, 0), (4, 3)], close=True, dxfattribs={"layer": "AREA", "elevation": -2.5})
    msp.add_polyline3d([(1, 1, 7.5), (2, 1, 7.5), (2, 2, 7.5)], dxfattribs={"layer": "DEPTH"})
    msp.add_polyline3d([(1, 1, 1), (2, 1, 2)], dxfattribs={"layer": "SLOPE"})
    msp.add_circle((0, 0, 1.5), 2, dxfattribs={"layer": "OTHER"})
    msp.add_text("Wreck 12 m", dxfattribs={"layer": "NOTES", "insert": (10, 20, -3), "height": 2.5,
                                           "rotation": 30, "width": 0.75, "oblique": 15})
    msp.add_arc((0, 0), 5, 0, 90, dxfattribs={"layer": "ARCS"})
    buoy = doc.blocks.new("BUOY")
    buoy.add_circle((0, 0), 1, dxfattribs={"layer": "BLOCKED"})
    msp.add_blockref("BUOY", (100, 200, 5), dxfattribs={"layer": "BUOYS", "xscale": 2, "yscale": 3,
                                                         "rotation": 90})
    doc.saveas(path)


if __name__ == "__main__":
    {"read": read, "write": write}[sys.argv[1]](sys.argv[2])
