"""The edges of the raster that GDAL's warper (python3-gdal, Debian's GDAL 3.x) makes from a generated
raster at a given cell size: the outside reference of the raster bounds reprojection.

Arguments: source SRS, target SRS, west, north, east, south edges of the source, its columns and rows,
and the target cell size. Prints "west east south north columns rows" of the warped raster.
"""
import os
import sys

from osgeo import gdal, osr

gdal.UseExceptions()


def main():
    source_srs, target_srs = sys.argv[1], sys.argv[2]
    west, north, east, south = (float(v) for v in sys.argv[3:7])
    columns, rows = int(sys.argv[7]), int(sys.argv[8])
    cell = float(sys.argv[9])

    srs = osr.SpatialReference()
    srs.SetFromUserInput(source_srs)
    srs.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
    source = gdal.GetDriverByName("MEM").Create("", columns, rows, 1, gdal.GDT_Byte)
    source.SetGeoTransform((west, (east - west) / columns, 0.0, north, 0.0, (south - north) / rows))
    source.SetProjection(srs.ExportToWkt())

    # Edges past a pole make PROJ complain on the error stream for every such sample, which the warper
    # then leaves out.
    saved = os.dup(2)
    with open(os.devnull, "w") as quiet:
        os.dup2(quiet.fileno(), 2)
    try:
        warped = gdal.Warp("", source, format="VRT", dstSRS=target_srs, xRes=cell, yRes=cell)
    finally:
        os.dup2(saved, 2)
        os.close(saved)
    x0, dx, _, y0, _, dy = warped.GetGeoTransform()
    width, height = warped.RasterXSize, warped.RasterYSize
    print(x0, x0 + dx * width, y0 + dy * height, y0, width, height)


if __name__ == "__main__":
    main()
