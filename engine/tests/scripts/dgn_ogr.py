#!/usr/bin/python3
"""GDAL's OGR API (Debian python3-gdal) as the outside reference for our DGN files.

  dgn_ogr.py read FILE     prints one line per element GDAL reads: type level dimension kind and its
                           vertices x,y,z;x,y,z... to the millimetre, the parts of a multi-part geometry
                           apart by " | ", and for a text its characters, height and angle after " / ".
  dgn_ogr.py write2d FILE  writes a 2D drawing through GDAL's DGN driver at 1 mm resolution: a point on
                           level 3, a rotated text on level 4 and a line string on level 9.
"""
import re
import sys

from osgeo import gdal, ogr

gdal.UseExceptions()


def vertices(g):
    return ";".join("%.3f,%.3f,%.3f" % (g.GetX(i), g.GetY(i), g.GetZ(i)) for i in range(g.GetPointCount()))


def geometry(g):
    if g.GetGeometryCount() == 0:
        return vertices(g)
    return " | ".join(geometry(g.GetGeometryRef(i)) for i in range(g.GetGeometryCount()))


def read(path):
    ds = gdal.OpenEx(path, gdal.OF_VECTOR, allowed_drivers=["DGN"])
    for f in ds.GetLayer(0):
        g = f.GetGeometryRef()
        line = "%d %d %dD %s %s" % (f.GetField("Type"), f.GetField("Level"), g.GetCoordinateDimension(),
                                   g.GetGeometryName(), geometry(g))
        if f.GetField("Text"):
            style = f.GetStyleString() or ""
            size = re.search(r"s:([-0-9.]+)g", style)
            angle = re.search(r"a:([-0-9.]+)", style)
            line += " / %s %s %s" % (f.GetField("Text"), size.group(1) if size else "-",
                                     angle.group(1) if angle else "0")
        print(line)


def write2d(path):
    ds = ogr.GetDriverByName("DGN").CreateDataSource(
        path, options=["3D=NO", "ORIGIN=0,0,0", "SUB_UNITS_PER_MASTER_UNIT=1000", "UOR_PER_SUB_UNIT=1"])
    layer = ds.CreateLayer("elements")
    for wkt, level, text, style in [
        ("POINT (1000.125 2000.5)", 3, None, None),
        ("POINT (1010.25 2010.75)", 4, "Jetty 4", 'LABEL(s:2.5g,a:30)'),
        ("LINESTRING (1000 2000, 1020.5 2000, 1020.5 2030.25)", 9, None, None),
    ]:
        f = ogr.Feature(layer.GetLayerDefn())
        f.SetGeometry(ogr.CreateGeometryFromWkt(wkt))
        f.SetField("Level", level)
        if text:
            f.SetField("Text", text)
            f.SetStyleString(style)
        layer.CreateFeature(f)


if __name__ == "__main__":
    {"read": read, "write2d": write2d}[sys.argv[1]](sys.argv[2])
