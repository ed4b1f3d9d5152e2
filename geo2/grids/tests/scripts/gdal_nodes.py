#!/usr/bin/python3
"""Prints the nodes of a grid file as GDAL (python3-gdal) reads them: the reference of the loader tests.

Arguments: file, band, then nodes as column,row counted from the west and from the south (GDAL's own
rows run north to south). Prints the row and column counts, then one value per node.
"""
import sys

from osgeo import gdal

gdal.UseExceptions()
dataset = gdal.Open(sys.argv[1])
band = dataset.GetRasterBand(int(sys.argv[2]))
rows, columns = dataset.RasterYSize, dataset.RasterXSize
print(rows, columns)
for node in sys.argv[3:]:
    c, r = (int(v) for v in node.split(","))
    print(repr(float(band.ReadAsArray(c, rows - 1 - r, 1, 1)[0][0])))
