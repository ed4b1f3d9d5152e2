"""What the sweeps of the EPSG dataset's systems against PROJ share: points spread over a system's area of
use, its WKT 1 text in a scratch folder, and a list of the refusals a sweep holds the tool to."""
import math
import os

from pyproj.enums import WktVersion

# Fractions of the area of use's width and height at which the points lie: its middle and four points
# towards its corners.
SPREAD = [(0.5, 0.5), (0.2, 0.2), (0.8, 0.2), (0.2, 0.8), (0.8, 0.8)]


def angular_unit(crs):
    """Radians a unit of the system's longitude and latitude, and its prime meridian's longitude in them."""
    unit = crs.axis_info[0].unit_conversion_factor
    meridian = crs.prime_meridian
    return unit, meridian.longitude * meridian.unit_conversion_factor / unit


def points_of(crs, area=None):
    """Points over the area of use (the system's own unless another is given), (longitude, latitude) in the
    geographic system's units from its prime meridian."""
    area = area or crs.area_of_use
    west, south, east, north = area.west, area.south, area.east, area.north
    if east < west:
        east += 360.0
    unit, meridian = angular_unit(crs)
    degree = math.pi / 180.0 / unit
    points = []
    for fx, fy in SPREAD:
        longitude = west + fx * (east - west)
        longitude = longitude - 360.0 if longitude > 180.0 else longitude
        points.append((round(longitude * degree - meridian, 9), round((south + fy * (north - south)) * degree, 9)))
    return points


def write_text(folder, code, crs):
    """The system's WKT 1 text in a file of the folder, named after the code."""
    path = os.path.join(folder, f"{code}.wkt")
    with open(path, "w") as f:
        f.write(crs.to_wkt(WktVersion.WKT1_GDAL))
    return path


def listed_refusals(path):
    """{(system, direction): first reason} of a list of refusals, a line each: code, direction, name, reason
    apart by tabs; '#' starts a comment line."""
    listed = {}
    with open(path) as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                code, direction, _, reason = line.rstrip("\n").split("\t")
                listed[(int(code), direction)] = reason
    return listed
