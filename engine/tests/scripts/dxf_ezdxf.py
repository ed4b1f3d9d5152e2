#!/usr/bin/python3
"""ezdxf (Debian python3-ezdxf) as the outside reference for our DXF files.

  dxf_ezdxf.py read FILE   prints one line per point, line or polyline of the model space:
                           kind layer closed x,y,z;x,y,z...
  dxf_ezdxf.py write FILE  writes an R2010 drawing of a point, a line, a closed lightweight polyline at a
                           height, 3-D polylines at one height and at varying heights, and a circle.
"""
import sys

import ezdxf


def fmt(points):
    return ";".join("%.17g,%.17g,%.17g" % (p[0], p[1], p[2] if len(p) > 2 else 0.0) for p in points)


def read(path):
    doc = ezdxf.readfile(path)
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


def write(path):
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_point((1.25, 2.5, 3.75), dxfattribs={"layer": "PTS"})
    msp.add_line((0, 0), (10, 5), dxfattribs={"layer": "LINES"})
    msp.add_lwpolyline([(0, 0), (4, 0), (4, 3)], close=True, dxfattribs={"layer": "AREA", "elevation": -2.5})
    msp.add_polyline3d([(1, 1, 7.5), (2, 1, 7.5), (2, 2, 7.5)], dxfattribs={"layer": "DEPTH"})
    msp.add_polyline3d([(1, 1, 1), (2, 1, 2)], dxfattribs={"layer": "SLOPE"})
    msp.add_circle((0, 0), 2, dxfattribs={"layer": "OTHER"})
    doc.saveas(path)


if __name__ == "__main__":
    {"read": read, "write": write}[sys.argv[1]](sys.argv[2])
