#!/usr/bin/python3
"""Reference values for the EPSG WKT text tests, from PROJ's projinfo (Debian proj-bin).

Usage: projinfo_wkt1_reference.py crs CODE...    -> code TAB single-line WKT1_GDAL text of each system
       projinfo_wkt1_reference.py helmert CODE... -> code TAB the seven TOWGS84 numbers of each Helmert
                                                    transformation (dx dy dz rx ry rz ds, position vector
                                                    rotations), tab-separated
"""
import subprocess
import sys


def projinfo(*arguments):
    return subprocess.run(["projinfo", *arguments, "-q", "--single-line"], capture_output=True, text=True,
                          check=True).stdout.strip()


def towgs84(code):
    pipeline = projinfo("-k", "operation", f"EPSG:{code}", "-o", "PROJ")
    step = pipeline.split("+proj=helmert", 1)[1].split("+step", 1)[0].split()
    values = dict(item.lstrip("+").split("=", 1) for item in step if "=" in item)
    numbers = [float(values.get(key, 0)) for key in ("x", "y", "z", "rx", "ry", "rz", "s")]
    if values.get("convention") == "coordinate_frame":
        numbers[3:6] = [-x for x in numbers[3:6]]
    return numbers


def main():
    kind, codes = sys.argv[1], sys.argv[2:]
    for code in codes:
        if kind == "crs":
            print(f"{code}\t{projinfo(f'EPSG:{code}', '-o', 'WKT1_GDAL')}")
        else:
            print(code, *towgs84(code), sep="\t")


if __name__ == "__main__":
    main()
