#!/usr/bin/python3
"""Reference for the WKT reader: PROJ's projinfo writes an EPSG projected system as WKT1_GDAL, and PROJ's
proj program projects one point with the same system's PROJ string, in metres.

Usage: wkt1_projection_point.py <EPSG code> <longitude> <latitude>
Prints the easting and northing in metres on the first line, then the WKT1_GDAL text.
"""
import subprocess
import sys


def run(args, text=None):
    return subprocess.run(args, input=text, capture_output=True, text=True, check=True).stdout


def main():
    code, longitude, latitude = sys.argv[1:]
    crs = "EPSG:" + code
    wkt = run(["projinfo", "-o", "WKT1_GDAL", "-q", crs])
    definition = run(["projinfo", "-o", "PROJ", "-q", crs]).split()
    # Metres whatever the system's unit; the offsets in the PROJ string are metres already.
    kept = [d for d in definition
            if not d.startswith(("+units=", "+to_meter=", "+type=", "+no_defs", "+towgs84=", "+nadgrids="))]
    point = run(["proj", "-f", "%.6f"] + kept + ["+units=m"], f"{longitude} {latitude}\n").split()
    print(point[0], point[1])
    print(wkt)


if __name__ == "__main__":
    main()
